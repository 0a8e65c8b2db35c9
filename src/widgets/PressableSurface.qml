import QtQuick
import QtQuick.Templates as T
import Kivelo

// What a pressable control is drawn on: its fill, which changes under the
// pointer and while pressed, and the ring that shows the keyboard focus. A
// filled surface turns a little lighter and darker; a see-through one (the
// default) takes the theme's hover and pressed overlays. Used as a control's
// background, or laid over its picture.
Rectangle {
    /// The control it draws.
    required property T.AbstractButton target
    property color fill: "transparent"
    property color hoverFill: fill.a > 0 ? AppTheme.hoverShade(fill) : AppTheme.hoverOverlay
    property color pressedFill: fill.a > 0 ? AppTheme.pressedShade(fill) : AppTheme.pressedOverlay
    /// The edge at rest, and while the control has the keyboard's focus.
    property real borderWidth: 0
    property color borderColor: "transparent"
    property real focusWidth: 2
    property color focusColor: AppTheme.onSurface

    color: target.down ? pressedFill : target.hovered ? hoverFill : fill
    border.width: target.visualFocus ? focusWidth : borderWidth
    border.color: target.visualFocus ? focusColor : borderColor
}
