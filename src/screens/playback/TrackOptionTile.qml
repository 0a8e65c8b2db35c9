import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kivelo

// One option of the track dialog: its label and a round mark.
AbstractButton {
    id: tile
    property bool selected
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: AppTheme.controlHeightL
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checked: selected
    background: PressableSurface {
        target: tile
        focusColor: AppTheme.playerForeground
    }
    contentItem: RowLayout {
        spacing: AppTheme.space150
        KLabel {
            Layout.fillWidth: true
            text: tile.text
            color: AppTheme.playerForeground
            font: AppTheme.bodyMedium
            elide: Text.ElideRight
        }
        Rectangle {
            implicitWidth: 20
            implicitHeight: 20
            radius: AppTheme.radiusL
            color: "transparent"
            border.width: 2
            border.color: tile.selected ? AppTheme.primary : AppTheme.playerSoftText
            Behavior on border.color { ColorAnimation { duration: 160 } }
            Rectangle {
                anchors.centerIn: parent
                width: 10
                height: 10
                radius: width / 2
                color: AppTheme.primary
                scale: tile.selected ? 1 : 0
                Behavior on scale { NumberAnimation { duration: 160 } }
            }
        }
    }
}
