import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A small translucent dark button with a white chevron, over one edge of
// a row.
KIconButton {
    implicitWidth: 36
    implicitHeight: 36
    focusPolicy: Qt.TabFocus
    showTip: false
    iconColor: AppTheme.arrowButtonIcon
    fill: AppTheme.arrowButtonFill
    hoverFill: AppTheme.arrowButtonHoverFill
    pressedFill: AppTheme.arrowButtonHoverFill
    radius: 10
}
