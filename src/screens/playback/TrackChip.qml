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
    implicitHeight: AppTheme.controlHeightS
    implicitWidth: chipLabel.implicitWidth + 32
    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.checked: selected
    background: PressableSurface {
        target: chip
        radius: height / 2
        fill: chip.selected ? AppTheme.primary : AppTheme.playerTrackFaint
        hoverFill: chip.selected ? AppTheme.primary : AppTheme.hoverOverlay
        pressedFill: hoverFill
        focusColor: AppTheme.playerForeground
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
