import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A small translucent dark button with a white chevron, over one edge of
// a row.
KIconButton {
    implicitWidth: AppTheme.controlHeightS
    implicitHeight: AppTheme.controlHeightS
    focusPolicy: Qt.TabFocus
    showTip: false
    iconColor: AppTheme.arrowButtonIcon
    fill: AppTheme.arrowButtonFill
    hoverFill: AppTheme.arrowButtonHoverFill
    pressedFill: AppTheme.arrowButtonHoverFill
    radius: AppTheme.radiusL
}
