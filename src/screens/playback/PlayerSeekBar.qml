import QtQuick
import QtQuick.Layouts
import Kivelo

// The seek bar along the bottom edge: position and duration over the slider, on a
// shade that darkens towards the edge.
Rectangle {
    id: seekBar
    required property PlayerScreenController controller

    objectName: "seekBar"
    height: seekColumn.implicitHeight + 24
    gradient: Gradient {
        GradientStop { position: 0; color: "transparent" }
        GradientStop { position: 1; color: AppTheme.playerOverlay }
    }
    ColumnLayout {
        id: seekColumn
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: AppTheme.space200
        anchors.bottomMargin: AppTheme.space150
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space075
            Layout.rightMargin: AppTheme.space075
            KLabel {
                objectName: "positionLabel"
                text: seekBar.controller.positionText
                color: AppTheme.playerSoftText
                font: AppTheme.bodySmall
            }
            Item { Layout.fillWidth: true }
            KLabel {
                objectName: "durationLabel"
                text: seekBar.controller.durationText
                color: AppTheme.playerSoftText
                font: AppTheme.bodySmall
            }
        }
        PlayerSlider {
            id: seekSlider
            objectName: "seekSlider"
            Layout.fillWidth: true
            from: 0
            to: seekBar.controller.seekMaximum
            Accessible.name: qsTr("Position")
            onMoved: seekBar.controller.seekTo(value)
            // While dragged the knob follows the pointer, not the engine.
            Binding on value {
                when: !seekSlider.pressed
                value: seekBar.controller.seekValue
                restoreMode: Binding.RestoreNone
            }
        }
    }
}
