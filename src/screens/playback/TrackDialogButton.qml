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
    background: Rectangle {
        radius: height / 2
        color: dialogButton.filled ? AppTheme.primary
                                   : dialogButton.hovered ? AppTheme.hoverOverlay : "transparent"
        border.width: dialogButton.visualFocus ? 3 : 1.5
        border.color: dialogButton.visualFocus ? AppTheme.playerForeground : AppTheme.primary
    }
    contentItem: KLabel {
        id: dialogLabel
        text: dialogButton.text
        color: AppTheme.playerForeground
        font.family: AppTheme.labelLarge.family
        font.pixelSize: 14
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
