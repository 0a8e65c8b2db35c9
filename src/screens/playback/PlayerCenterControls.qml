import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The controls in the middle of the video: back 5 seconds, play or pause, forward
// 10 seconds. Narrow pages get smaller side buttons; compact ones only play/pause.
Row {
    id: centerControls
    required property PlayerScreenController controller
    property bool narrow
    property bool compact

    objectName: "centerControls"
    spacing: narrow ? 10 : 16

    CenterControl {
        objectName: "stepBackButton"
        visible: !centerControls.compact
        anchors.verticalCenter: parent.verticalCenter
        iconName: "replay"
        number: "5"
        iconSize: centerControls.narrow ? 28 : 34
        tip: qsTr("Back 5 seconds (←)")
        onClicked: centerControls.controller.stepBack()
    }
    AbstractButton {
        id: playPause
        objectName: "playPauseButton"
        readonly property real iconSize: centerControls.compact ? 54 : 64
        readonly property bool playing: centerControls.controller.playing
        anchors.verticalCenter: parent.verticalCenter
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        implicitWidth: iconSize
        implicitHeight: iconSize
        Accessible.role: Accessible.Button
        Accessible.name: playing ? qsTr("Pause") : qsTr("Play")
        ToolTip.visible: hovered
        ToolTip.text: playing ? qsTr("Pause (Space)") : qsTr("Play (Space)")
        ToolTip.delay: 500
        onClicked: centerControls.controller.playPause()
        background: Rectangle {
            radius: width / 2
            color: AppTheme.primary
            scale: playPause.down ? 0.94 : 1
        }
        contentItem: Item {
            // Pause: two bars; play: a triangle, both cut out in black.
            Row {
                anchors.centerIn: parent
                spacing: playPause.iconSize * 0.12
                visible: playPause.playing
                Repeater {
                    model: 2
                    Rectangle {
                        width: playPause.iconSize * 0.11
                        height: playPause.iconSize * 0.38
                        radius: AppTheme.radiusXxs
                        color: AppTheme.playerPlayMark
                    }
                }
            }
            VectorIcon {
                anchors.centerIn: parent
                anchors.horizontalCenterOffset: playPause.iconSize * 0.04
                visible: !playPause.playing
                width: playPause.iconSize * 0.62
                height: width
                name: "play"
                filled: true
                color: AppTheme.playerPlayMark
            }
        }
    }
    CenterControl {
        objectName: "stepForwardButton"
        visible: !centerControls.compact
        anchors.verticalCenter: parent.verticalCenter
        iconName: "forward"
        number: "10"
        iconSize: centerControls.narrow ? 28 : 34
        tip: qsTr("Forward 10 seconds (→)")
        onClicked: centerControls.controller.stepForward()
    }
}
