import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A button showing one icon: round and see-through by default; the glass
// buttons over artwork, the arrows over a row's edges and the player's bar
// buttons set their size, colours and shape. `tip` is its tooltip and its name
// for assistive technology.
AbstractButton {
    id: control
    property string iconName
    property string tip: text
    property bool showTip: true
    property int iconSize: AppTheme.iconL
    property color iconColor: AppTheme.onSurface
    property color fill: "transparent"
    property color hoverFill: AppTheme.hoverOverlay
    property color pressedFill: AppTheme.pressedOverlay
    property real radius: width / 2
    property color borderColor: "transparent"
    property int borderWidth: 0
    property color focusColor: AppTheme.onSurface

    implicitWidth: AppTheme.controlHeightM
    implicitHeight: AppTheme.controlHeightM
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: tip

    ToolTip.visible: showTip && hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 500

    contentItem: Item {
        VectorIcon {
            anchors.centerIn: parent
            width: control.iconSize
            height: control.iconSize
            name: control.iconName
            color: control.iconColor
        }
    }

    background: PressableSurface {
        target: control
        radius: control.radius
        fill: control.fill
        hoverFill: control.hoverFill
        pressedFill: control.pressedFill
        borderWidth: control.borderWidth
        borderColor: control.borderColor
        focusColor: control.focusColor
    }
}
