import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A small translucent rounded button with a white icon, for the top bar;
// its text is its tooltip and its name for assistive technology.
KIconButton {
    objectName: "_TopGlassButton"
    implicitWidth: AppTheme.controlHeightL
    implicitHeight: AppTheme.controlHeightL
    radius: AppTheme.glassButtonRadius
    fill: AppTheme.glassButtonFill
    hoverFill: AppTheme.glassButtonHoverFill
    pressedFill: AppTheme.glassButtonHoverFill
    borderColor: AppTheme.glassButtonBorder
    borderWidth: 1
    iconColor: AppTheme.onArtwork
}
