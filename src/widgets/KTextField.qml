import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The theme's filled text field. `hint` is shown while the field is empty
// and is what assistive technology announces for it.
TextField {
    id: field
    property string hint
    property color fill: AppTheme.textFieldFill

    placeholderText: hint
    placeholderTextColor: AppTheme.mutedText
    Accessible.name: hint
    Accessible.description: hint

    color: AppTheme.onSurface
    selectionColor: AppTheme.textSelection
    selectedTextColor: AppTheme.onSurface
    font: AppTheme.bodyLarge
    leftPadding: AppTheme.textFieldPaddingHorizontal
    rightPadding: AppTheme.textFieldPaddingHorizontal
    topPadding: AppTheme.textFieldPaddingVertical
    bottomPadding: AppTheme.textFieldPaddingVertical
    implicitWidth: 240

    background: Rectangle {
        radius: AppTheme.textFieldRadius
        color: field.hovered && !field.activeFocus ? AppTheme.hoverShade(field.fill) : field.fill
        // No outline at rest; a thin accent line shows where typing goes.
        border.width: field.activeFocus ? 1 : 0
        border.color: AppTheme.primary
    }
}
