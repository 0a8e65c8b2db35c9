import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The player: the video filling the window with its controls over it. Inputs:
// `title`, `streamUrl`, `historyKey` and, for a TV episode, `showKey`,
// `seasonNumber` and `episodeNumber`; `artworkUrl` is the picture the desktop's
// media controls show. State and every operation live in PlayerScreenController;
// this file only lays out the parts that draw them, each in a file of its own, from
// the bottom up.
Page {
    id: page
    objectName: "playerScreen"
    property string streamUrl
    property string historyKey
    property string showKey
    property int seasonNumber: -1
    property int episodeNumber: -1
    property string artworkUrl

    readonly property bool compact: width < 260
    readonly property bool narrow: width < 360
    readonly property bool chrome: !player.pipChromeHidden
    // Nothing can play: only a message, the top bar to leave, and no controls.
    readonly property bool idle: player.missingStreamUrl || player.unavailable

    focus: true
    Accessible.name: title
    // The video fills the page with its own black around the picture; under it the
    // background would only be drawn over again every frame.
    background: Rectangle {
        color: AppTheme.playerBackground
        visible: page.idle
    }

    PlayerScreenController {
        id: player
        title: page.title
        streamUrl: page.streamUrl
        historyKey: page.historyKey
        showKey: page.showKey
        seasonNumber: page.seasonNumber
        episodeNumber: page.episodeNumber
        artworkUrl: page.artworkUrl
        video: video
    }

    Component.onCompleted: player.start()
    // The page holds the focus, so the player's keys reach it.
    function firstControl() { return page }
    // Keys reach the player only while nothing else (a menu, a dialog) has the focus.
    Keys.onPressed: (event) => { if (player.handleKey(event.key)) event.accepted = true }

    function refocus() { page.forceActiveFocus() }
    // The frame's back action (Alt+Left, the mouse's back button) leaves through the
    // player's leave check. Esc is the player's own: it leaves full screen first.
    function requestBack() { player.requestClose() }
    readonly property bool readsEscape: true

    function showTrackMenu() {
        if (player.prepareTrackMenu())
            trackDialog.openOnFirstTab()
        else
            noTracksDialog.open()
    }

    // 1. The video.
    MpvVideoItem {
        id: video
        objectName: "playerVideo"
        anchors.fill: parent
        visible: !player.missingStreamUrl
    }

    PageMessage {
        objectName: "playerMessage"
        width: Math.min(implicitWidth, parent.width - 48)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: page.idle
        text: player.missingStreamUrl ? qsTr("Missing stream URL.") : qsTr("Video playback is unavailable.")
        color: AppTheme.playerSoftText
    }

    // The subtitle line, drawn by the app from the engine's text.
    Rectangle {
        objectName: "subtitleBox"
        visible: page.chrome && subtitle.text !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: player.controlsVisible ? 104 : 32
        width: subtitle.width + 24
        height: subtitle.height + 8
        radius: AppTheme.radiusS
        color: AppTheme.playerSubtitleBackground
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 200 } }
        KLabel {
            id: subtitle
            objectName: "subtitleText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, page.width - 64)
            text: player.subtitleText
            color: AppTheme.playerForeground
            // Large as on a television, yet never a third of a small window.
            font.pixelSize: Math.min(32, Math.max(14, page.height / 22))
            lineHeight: 1.4
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    PlayerGestures {
        anchors.fill: parent
        controller: player
    }

    // 2 and 3. The notices in the middle.
    Notice {
        objectName: "holdNotice"
        anchors.centerIn: parent
        visible: page.chrome && player.holdBoost
        text: qsTr("2x Speed")
    }
    Notice {
        objectName: "seekNotice"
        anchors.centerIn: parent
        visible: page.chrome && player.seekOverlayText !== ""
        text: player.seekOverlayText
    }

    // The stream failed: a message, the controls stay usable.
    KLabel {
        objectName: "playerFailure"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -96
        visible: player.failed && !page.idle
        text: qsTr("Unable to play this video.")
        color: AppTheme.playerForeground
        font: AppTheme.bodyLarge
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        background: Rectangle {
            color: AppTheme.playerControlBackground
            radius: AppTheme.radiusL
        }
        padding: AppTheme.space175
    }

    // 4. The control overlay, faded in and out as one.
    Item {
        objectName: "controlsOverlay"
        anchors.fill: parent
        visible: page.chrome && !page.idle
        opacity: player.controlsVisible ? 1 : 0
        enabled: player.controlsVisible
        Behavior on opacity { NumberAnimation { duration: 200 } }

        PlayerCenterControls {
            anchors.centerIn: parent
            controller: player
            narrow: page.narrow
            compact: page.compact
        }
        PlayerSeekBar {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            controller: player
        }
        BrightnessBar {
            anchors.right: parent.right
            anchors.rightMargin: AppTheme.space150
            anchors.verticalCenter: parent.verticalCenter
            controller: player
            roomHeight: page.height
        }
    }

    // 5. Buffering: a darkening cover with a spinner; the controls under it wait, but
    // the video's gestures work over it as anywhere else, and the top bar stays above.
    Rectangle {
        objectName: "bufferingCover"
        anchors.fill: parent
        visible: page.chrome && player.buffering && !player.failed && !page.idle
        color: AppTheme.playerOverlay
        PlayerGestures {
            objectName: "bufferingGestures"
            anchors.fill: parent
            controller: player
        }
        KSpinner {
            anchors.centerIn: parent
            width: 48
            height: 48
            color: AppTheme.playerKnob
        }
    }

    PlayerTopBar {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        visible: page.chrome
        controller: player
        title: page.title
        onTracksRequested: page.showTrackMenu()
        onSpeedRequested: speedSheet.open()
        onMenuClosed: page.refocus()
    }

    // The sheet and dialogs; each gives the keys back to the page once closed.
    SpeedSheet {
        id: speedSheet
        controller: player
        onClosed: page.refocus()
    }
    TrackDialog {
        id: trackDialog
        controller: player
        onClosed: page.refocus()
    }
    NoTracksDialog {
        id: noTracksDialog
        onClosed: page.refocus()
    }
}
