import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A round button showing one icon; `tip` is its tooltip and its name for
// assistive technology.
AbstractButton {
    id: control
    property string iconName
    property string tip
    property color iconColor: AppTheme.onSurface

    implicitWidth: 40
    implicitHeight: 40
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: tip

    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 500

    contentItem: Item {
        VectorIcon {
            anchors.centerIn: parent
            width: 22
            height: 22
            name: control.iconName
            color: control.iconColor
        }
    }

    background: Rectangle {
        radius: width / 2
        color: control.down ? AppTheme.pressedOverlay
                            : control.hovered ? AppTheme.hoverOverlay : "transparent"
        border.width: control.visualFocus ? 2 : 0
        border.color: AppTheme.onSurface
    }
}
