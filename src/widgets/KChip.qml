import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The theme's chip: a rounded label that can be selected (a filter, a genre).
AbstractButton {
    id: control
    property bool selected: false

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.selected: selected
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    font: AppTheme.chipLabelFont
    leftPadding: AppTheme.chipPaddingHorizontal
    rightPadding: AppTheme.chipPaddingHorizontal
    topPadding: AppTheme.chipPaddingVertical
    bottomPadding: AppTheme.chipPaddingVertical

    contentItem: KLabel {
        text: control.text
        font: control.font
        color: AppTheme.chipLabelColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }

    // A selected chip keeps its fill under the pointer.
    background: PressableSurface {
        target: control
        radius: AppTheme.chipRadius
        fill: !control.enabled ? AppTheme.chipDisabledBackground
            : control.selected ? AppTheme.chipSelectedBackground : AppTheme.chipBackground
        hoverFill: control.selected ? fill : AppTheme.hoverShade(fill)
        pressedFill: hoverFill
    }
}
