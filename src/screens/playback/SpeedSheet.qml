import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Kivelo

// The speed sheet along the bottom of the page: one chip per rate, the current one
// selected. Choosing a rate closes the sheet.
Popup {
    id: speedSheet
    required property PlayerScreenController controller

    objectName: "speedSheet"
    modal: true
    focus: true
    width: Math.min(parent.width, 560)
    x: (parent.width - width) / 2
    y: parent.height - height
    padding: AppTheme.space300
    topPadding: AppTheme.space250
    T.Overlay.modal: Rectangle { color: AppTheme.sheetDim }
    enter: Transition {
        NumberAnimation {
            property: "y"
            from: speedSheet.parent.height
            to: speedSheet.parent.height - speedSheet.height
            duration: 180
            easing.type: Easing.OutCubic
        }
    }

    // The keys: Left and Right move between the rates, Enter or Space picks one,
    // Esc closes the sheet. It opens on the rate in use.
    onOpened: {
        for (let i = 0; i < chips.count; ++i) {
            if (chips.itemAt(i).selected)
                chips.itemAt(i).forceActiveFocus(Qt.TabFocusReason)
        }
    }

    background: Rectangle {
        color: AppTheme.sheetBackground
        radius: AppTheme.sheetRadius
        // Square bottom corners: the sheet stands on the page's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }
    contentItem: Column {
        spacing: AppTheme.space150
        KLabel {
            text: qsTr("Playback speed")
            color: AppTheme.playerForeground
            font: AppTheme.playerSheetTitleFont
        }
        Flow {
            width: speedSheet.availableWidth
            spacing: AppTheme.space125
            Repeater {
                id: chips
                model: speedSheet.controller.speedOptions
                TrackChip {
                    required property var modelData
                    objectName: "speedChip_" + modelData.label
                    text: modelData.label
                    selected: modelData.selected
                    // The chips are made anew once the rate changes: close first.
                    onClicked: {
                        const rate = modelData.rate
                        speedSheet.close()
                        speedSheet.controller.chooseSpeed(rate)
                    }
                }
            }
        }
    }
}
