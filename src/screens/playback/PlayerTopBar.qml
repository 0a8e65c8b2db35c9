import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kivelo

// The top bar: back, the title and, on a wide bar, mute, tracks, picture-in-picture
// and speed; under 520 a menu holds the last four. Shown with the controls, and
// always while buffering or failed so the way back is never covered. Its buttons
// never take the keyboard focus, so the player's keys keep working after a click.
Rectangle {
    id: topBar
    required property PlayerScreenController controller
    property string title

    /// "Audio and subtitles" or "Tracks" was chosen.
    signal tracksRequested()
    /// "Playback speed" was chosen.
    signal speedRequested()
    /// The menu closed; the page takes the keys back.
    signal menuClosed()

    // Nothing can play (no address, or no engine): only the way back.
    readonly property bool idle: controller.missingStreamUrl || controller.unavailable
    readonly property bool narrow: pane.width - pane.leftPadding - pane.rightPadding < 520
    readonly property bool shown: idle || controller.controlsVisible
                                  || controller.buffering || controller.failed

    objectName: "playerTopBar"
    height: pane.implicitHeight + 16
    opacity: shown ? 1 : 0
    enabled: shown
    Behavior on opacity { NumberAnimation { duration: 200 } }
    gradient: Gradient {
        GradientStop {
            position: 0
            color: topBar.idle ? "transparent" : AppTheme.playerOverlay
        }
        GradientStop { position: 1; color: "transparent" }
    }

    // A plain Item, not a Pane or other Control: those take every press, and between
    // its buttons the bar is part of the video, where taps, double taps and holds act.
    Item {
        id: pane
        readonly property real leftPadding: AppTheme.space150
        readonly property real rightPadding: AppTheme.space150
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        implicitHeight: barRow.implicitHeight + 16
        height: implicitHeight
        RowLayout {
            id: barRow
            anchors.fill: parent
            anchors.leftMargin: pane.leftPadding
            anchors.rightMargin: pane.rightPadding
            anchors.topMargin: AppTheme.space100
            anchors.bottomMargin: AppTheme.space100
            spacing: AppTheme.space100
            KIconButton {
                focusPolicy: Qt.NoFocus
                iconSize: AppTheme.iconXl
                iconColor: AppTheme.playerForeground
                objectName: "backButton"
                iconName: "arrow_back"
                tip: qsTr("Back (Esc)")
                onClicked: topBar.controller.requestClose()
            }
            KLabel {
                objectName: "playerTitle"
                Layout.fillWidth: true
                visible: !topBar.idle
                text: topBar.title
                color: AppTheme.playerForeground
                font: AppTheme.playerTitleFont
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Item {
                Layout.fillWidth: true
                visible: topBar.idle
            }
            KIconButton {
                focusPolicy: Qt.NoFocus
                iconSize: AppTheme.iconXl
                iconColor: AppTheme.playerForeground
                id: menuButton
                objectName: "playerMenuButton"
                visible: topBar.narrow && !topBar.idle
                iconName: "more_vert"
                tip: qsTr("More")
                onClicked: narrowMenu.open()
                Menu {
                    id: narrowMenu
                    objectName: "playerMenu"
                    y: menuButton.height + 4
                    x: menuButton.width - width
                    padding: AppTheme.space075
                    onClosed: topBar.menuClosed()
                    background: Rectangle {
                        implicitWidth: 200
                        radius: AppTheme.menuRadius
                        color: AppTheme.surfaceContainerHighest
                        border.width: 1
                        border.color: AppTheme.divider
                    }
                    KMenuItem {
                        objectName: "menuMute"
                        text: topBar.controller.muted ? qsTr("Unmute") : qsTr("Mute")
                        onTriggered: topBar.controller.toggleMute()
                    }
                    KMenuItem {
                        objectName: "menuTracks"
                        text: qsTr("Tracks")
                        onTriggered: topBar.tracksRequested()
                    }
                    KMenuItem {
                        objectName: "menuPip"
                        text: qsTr("Picture-in-picture")
                        visible: topBar.controller.pipSupported
                        height: visible ? implicitHeight : 0
                        onTriggered: topBar.controller.togglePipChrome()
                    }
                    KMenuItem {
                        objectName: "menuSpeed"
                        text: qsTr("Playback speed")
                        onTriggered: topBar.speedRequested()
                    }
                }
            }
            KIconButton {
                focusPolicy: Qt.NoFocus
                iconSize: AppTheme.iconXl
                iconColor: AppTheme.playerForeground
                objectName: "volumeButton"
                visible: !topBar.narrow && !topBar.idle
                iconName: topBar.controller.muted ? "volume_off" : "volume_up"
                tip: topBar.controller.muted ? qsTr("Unmute (M)") : qsTr("Mute (M)")
                onClicked: topBar.controller.toggleMute()
            }
            KIconButton {
                focusPolicy: Qt.NoFocus
                iconSize: AppTheme.iconXl
                iconColor: AppTheme.playerForeground
                objectName: "subtitlesButton"
                visible: !topBar.narrow && !topBar.idle
                iconName: "subtitles"
                tip: qsTr("Audio and subtitles")
                onClicked: topBar.tracksRequested()
            }
            KIconButton {
                focusPolicy: Qt.NoFocus
                iconSize: AppTheme.iconXl
                iconColor: AppTheme.playerForeground
                objectName: "pipButton"
                visible: !topBar.narrow && topBar.controller.pipSupported && !topBar.idle
                iconName: "videocam"
                tip: qsTr("Picture-in-picture")
                onClicked: topBar.controller.togglePipChrome()
            }
            AbstractButton {
                id: speedButton
                objectName: "speedButton"
                visible: !topBar.narrow && !topBar.idle
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                implicitHeight: AppTheme.controlHeightM
                implicitWidth: speedLabel.implicitWidth + 24
                Accessible.role: Accessible.Button
                Accessible.name: qsTr("Playback speed %1").arg(topBar.controller.speedText)
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Playback speed")
                ToolTip.delay: 500
                onClicked: topBar.speedRequested()
                background: PressableSurface {
                    target: speedButton
                    radius: height / 2
                }
                contentItem: KLabel {
                    id: speedLabel
                    text: topBar.controller.speedText
                    color: AppTheme.playerForeground
                    font: AppTheme.labelLarge
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
