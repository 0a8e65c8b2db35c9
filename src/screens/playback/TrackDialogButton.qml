import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A pill with a green edge of the player's dialogs; filled ones are green inside.
AbstractButton {
    id: dialogButton
    property bool filled
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    implicitHeight: 38
    implicitWidth: Math.max(88, dialogLabel.implicitWidth + 36)
    Accessible.role: Accessible.Button
    Accessible.name: text
    background: PressableSurface {
        target: dialogButton
        radius: height / 2
        fill: dialogButton.filled ? AppTheme.primary : "transparent"
        hoverFill: dialogButton.filled ? AppTheme.primary : AppTheme.hoverOverlay
        pressedFill: hoverFill
        borderWidth: 1.5
        borderColor: AppTheme.primary
        focusWidth: 3
        focusColor: AppTheme.playerForeground
    }
    contentItem: KLabel {
        id: dialogLabel
        text: dialogButton.text
        color: AppTheme.playerForeground
        font: AppTheme.playerDialogButtonFont
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
