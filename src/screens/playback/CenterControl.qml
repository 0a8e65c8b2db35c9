import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A side control in the middle of the video: a round dark button holding an icon and, under the icon, a number.
AbstractButton {
    id: centerControl
    property string iconName
    property string number
    property real iconSize: 34
    property string tip
    focusPolicy: Qt.NoFocus
    hoverEnabled: true
    implicitWidth: iconSize + 20
    implicitHeight: iconSize + 20
    Accessible.name: tip
    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 500
    // Darker while pressed, the same under the pointer.
    background: PressableSurface {
        target: centerControl
        radius: width / 2
        fill: AppTheme.playerControlBackground
        hoverFill: fill
        pressedFill: AppTheme.pressedOverlay
    }
    contentItem: Item {
        VectorIcon {
            anchors.centerIn: parent
            width: centerControl.iconSize
            height: centerControl.iconSize
            name: centerControl.iconName
            color: AppTheme.playerForeground
            strokeWidth: 1.8
        }
        KLabel {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: 1
            text: centerControl.number
            color: AppTheme.playerForeground
            font.pixelSize: centerControl.iconSize * 0.3
            font.bold: true
        }
    }
}
