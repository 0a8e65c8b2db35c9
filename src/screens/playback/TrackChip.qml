import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A rate of the speed sheet as a pill: green with white text when selected, faint with grey text otherwise.
AbstractButton {
    id: chip
    property bool selected
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    Keys.onLeftPressed: nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    Keys.onRightPressed: nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)
    implicitHeight: 36
    implicitWidth: chipLabel.implicitWidth + 32
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checked: selected
    background: Rectangle {
        radius: height / 2
        color: chip.selected ? AppTheme.primary
                             : chip.hovered ? AppTheme.hoverOverlay : AppTheme.playerTrackFaint
        border.width: chip.visualFocus ? 2 : 0
        border.color: AppTheme.playerForeground
    }
    contentItem: KLabel {
        id: chipLabel
        text: chip.text
        color: chip.selected ? AppTheme.playerForeground : AppTheme.playerSoftText
        font: AppTheme.labelLarge
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
