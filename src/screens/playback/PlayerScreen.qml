import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivelo

// The player: the video filling the window with its controls over it. Inputs:
// `title`, `streamUrl`, `historyKey` and, for a TV episode, `showKey`,
// `seasonNumber` and `episodeNumber`. State and every operation live in
// PlayerScreenController; this file only draws them.
Page {
    id: page
    objectName: "playerScreen"
    property string streamUrl
    property string historyKey
    property string showKey
    property int seasonNumber: -1
    property int episodeNumber: -1

    readonly property bool compact: width < 260
    readonly property bool narrow: width < 360
    readonly property bool narrowTopBar: topBar.width - topBar.leftPadding - topBar.rightPadding < 520
    readonly property bool chrome: !player.pipChromeHidden

    focus: true
    Accessible.name: title
    // The video fills the page with its own black around the picture; under it the
    // background would only be drawn over again every frame.
    background: Rectangle {
        color: "black"
        visible: player.missingStreamUrl
    }

    PlayerScreenController {
        id: player
        title: page.title
        streamUrl: page.streamUrl
        historyKey: page.historyKey
        showKey: page.showKey
        seasonNumber: page.seasonNumber
        episodeNumber: page.episodeNumber
        video: video
    }

    Component.onCompleted: player.start()
    StackView.onActivated: page.forceActiveFocus()
    // Keys reach the player only while nothing else (a menu, a dialog) has the focus.
    Keys.onPressed: (event) => { if (player.handleKey(event.key)) event.accepted = true }

    function refocus() { page.forceActiveFocus() }
    // The frame's back action (Alt+Left, the mouse's back button) leaves through the
    // player's leave check.
    function requestBack() { player.requestClose() }

    // 1. The video.
    MpvVideoItem {
        id: video
        objectName: "playerVideo"
        anchors.fill: parent
        visible: !player.missingStreamUrl
    }

    KLabel {
        objectName: "playerMessage"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: player.missingStreamUrl
        text: "Missing stream URL."
        color: AppTheme.playerSoftText
        font: AppTheme.bodyLarge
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
        radius: 6
        color: AppTheme.playerSubtitleBackground
        Behavior on anchors.bottomMargin { NumberAnimation { duration: 200 } }
        KLabel {
            id: subtitle
            objectName: "subtitleText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, page.width - 64)
            text: player.subtitleText
            color: "white"
            // Large as on a television, yet never a third of a small window.
            font.pixelSize: Math.min(32, Math.max(14, page.height / 22))
            lineHeight: 1.4
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }

    // The gestures: tap shows or hides the controls, a double tap seeks by side, a
    // press and hold plays at double speed, the wheel sets the volume.
    MouseArea {
        id: gestures
        objectName: "playerGestures"
        anchors.fill: parent
        visible: !player.missingStreamUrl
        acceptedButtons: Qt.LeftButton | Qt.BackButton
        pressAndHoldInterval: 500
        onClicked: (mouse) => {
            if (mouse.button === Qt.BackButton)
                player.requestClose()
            else
                tapTimer.restart()
        }
        onDoubleClicked: (mouse) => {
            tapTimer.stop()
            player.doubleTap(mouse.x, width)
        }
        onPressAndHold: player.holdStart()
        onReleased: player.holdEnd()
        onCanceled: player.holdEnd()
        onWheel: (wheel) => player.changeVolume(wheel.angleDelta.y > 0 ? 5 : wheel.angleDelta.y < 0 ? -5 : 0)
        // A single tap waits for the double-click interval, so a double tap is not
        // also a tap.
        Timer {
            id: tapTimer
            interval: Qt.styleHints.mouseDoubleClickInterval
            onTriggered: player.toggleControls()
        }
    }

    // 2 and 3. The notices in the middle.
    component Notice: Rectangle {
        property alias text: noticeLabel.text
        anchors.centerIn: parent
        width: noticeLabel.implicitWidth + 36
        height: noticeLabel.implicitHeight + 18
        radius: 12
        color: AppTheme.playerControlBackground
        border.width: 1
        border.color: AppTheme.primary
        KLabel {
            id: noticeLabel
            anchors.centerIn: parent
            color: "white"
            font: AppTheme.titleMedium
        }
    }
    Notice {
        objectName: "holdNotice"
        visible: page.chrome && player.holdBoost
        text: "2x Speed"
    }
    Notice {
        objectName: "seekNotice"
        visible: page.chrome && player.seekOverlayText !== ""
        text: player.seekOverlayText
    }

    // The stream failed: a message, the controls stay usable.
    KLabel {
        objectName: "playerFailure"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -96
        visible: player.failed && !player.missingStreamUrl
        text: "Unable to play this video."
        color: "white"
        font: AppTheme.bodyLarge
        background: Rectangle {
            color: AppTheme.playerControlBackground
            radius: 10
        }
        padding: 14
    }

    // A round dark button holding an icon and, under the icon, a number.
    component CenterControl: AbstractButton {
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
        background: Rectangle {
            radius: width / 2
            color: centerControl.down ? AppTheme.pressedOverlay : AppTheme.playerControlBackground
        }
        contentItem: Item {
            VectorIcon {
                anchors.centerIn: parent
                width: centerControl.iconSize
                height: centerControl.iconSize
                name: centerControl.iconName
                color: "white"
                strokeWidth: 1.8
            }
            KLabel {
                anchors.centerIn: parent
                anchors.verticalCenterOffset: 1
                text: centerControl.number
                color: "white"
                font.pixelSize: centerControl.iconSize * 0.3
                font.bold: true
            }
        }
    }

    // An icon button of the top bar; it never takes the keyboard focus, so the
    // player's keys keep working after a click.
    component BarButton: AbstractButton {
        id: barButton
        property string iconName
        property string tip
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        implicitWidth: 40
        implicitHeight: 40
        Accessible.role: Accessible.Button
        Accessible.name: tip
        ToolTip.visible: hovered && tip !== ""
        ToolTip.text: tip
        ToolTip.delay: 500
        background: Rectangle {
            radius: width / 2
            color: barButton.down ? AppTheme.pressedOverlay
                                  : barButton.hovered ? AppTheme.hoverOverlay : "transparent"
        }
        contentItem: Item {
            VectorIcon {
                anchors.centerIn: parent
                width: 24
                height: 24
                name: barButton.iconName
                color: "white"
            }
        }
    }

    // A slider in the player's colours: green before the knob, faint after it.
    component PlayerSlider: Slider {
        id: playerSlider
        focusPolicy: Qt.NoFocus
        padding: 6
        background: Rectangle {
            readonly property bool horizontal: playerSlider.orientation === Qt.Horizontal
            x: playerSlider.leftPadding + (horizontal ? 0 : (playerSlider.availableWidth - width) / 2)
            y: playerSlider.topPadding + (horizontal ? (playerSlider.availableHeight - height) / 2 : 0)
            width: horizontal ? playerSlider.availableWidth : 4
            height: horizontal ? 4 : playerSlider.availableHeight
            radius: 2
            color: AppTheme.playerTrackFaint
            Rectangle {
                x: 0
                y: parent.horizontal ? 0 : parent.height - height
                width: parent.horizontal ? playerSlider.visualPosition * parent.width : parent.width
                height: parent.horizontal ? parent.height : (1 - playerSlider.visualPosition) * parent.height
                radius: 2
                color: AppTheme.primary
            }
        }
        handle: Rectangle {
            readonly property bool horizontal: playerSlider.orientation === Qt.Horizontal
            x: playerSlider.leftPadding + (horizontal ? playerSlider.visualPosition * (playerSlider.availableWidth - width)
                                                       : (playerSlider.availableWidth - width) / 2)
            y: playerSlider.topPadding + (horizontal ? (playerSlider.availableHeight - height) / 2
                                                      : playerSlider.visualPosition * (playerSlider.availableHeight - height))
            implicitWidth: 14
            implicitHeight: 14
            radius: 7
            color: AppTheme.playerKnob
        }
    }

    // 4. The control overlay.
    Item {
        id: overlay
        objectName: "controlsOverlay"
        anchors.fill: parent
        visible: page.chrome && !player.missingStreamUrl
        opacity: player.controlsVisible ? 1 : 0
        enabled: player.controlsVisible
        Behavior on opacity { NumberAnimation { duration: 200 } }

        // Centre controls.
        Row {
            objectName: "centerControls"
            anchors.centerIn: parent
            spacing: page.narrow ? 10 : 16
            CenterControl {
                objectName: "stepBackButton"
                visible: !page.compact
                anchors.verticalCenter: parent.verticalCenter
                iconName: "replay"
                number: "5"
                iconSize: page.narrow ? 28 : 34
                tip: "Back 5 seconds (←)"
                onClicked: player.stepBack()
            }
            AbstractButton {
                id: playPause
                objectName: "playPauseButton"
                readonly property real iconSize: page.compact ? 54 : 64
                anchors.verticalCenter: parent.verticalCenter
                focusPolicy: Qt.NoFocus
                hoverEnabled: true
                implicitWidth: iconSize
                implicitHeight: iconSize
                Accessible.role: Accessible.Button
                Accessible.name: player.playing ? "Pause" : "Play"
                ToolTip.visible: hovered
                ToolTip.text: (player.playing ? "Pause" : "Play") + " (Space)"
                ToolTip.delay: 500
                onClicked: player.playPause()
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
                        visible: player.playing
                        Repeater {
                            model: 2
                            Rectangle {
                                width: playPause.iconSize * 0.11
                                height: playPause.iconSize * 0.38
                                radius: 2
                                color: "black"
                            }
                        }
                    }
                    VectorIcon {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: playPause.iconSize * 0.04
                        visible: !player.playing
                        width: playPause.iconSize * 0.62
                        height: width
                        name: "play"
                        filled: true
                        color: "black"
                    }
                }
            }
            CenterControl {
                objectName: "stepForwardButton"
                visible: !page.compact
                anchors.verticalCenter: parent.verticalCenter
                iconName: "forward"
                number: "10"
                iconSize: page.narrow ? 28 : 34
                tip: "Forward 10 seconds (→)"
                onClicked: player.stepForward()
            }
        }

        // The seek bar along the bottom edge.
        Rectangle {
            objectName: "seekBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: seekColumn.implicitHeight + 24
            gradient: Gradient {
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 1; color: AppTheme.playerOverlay }
            }
            ColumnLayout {
                id: seekColumn
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                anchors.bottomMargin: 12
                spacing: 0
                RowLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 6
                    Layout.rightMargin: 6
                    KLabel {
                        objectName: "positionLabel"
                        text: player.positionText
                        color: AppTheme.playerSoftText
                        font: AppTheme.bodySmall
                    }
                    Item { Layout.fillWidth: true }
                    KLabel {
                        objectName: "durationLabel"
                        text: player.durationText
                        color: AppTheme.playerSoftText
                        font: AppTheme.bodySmall
                    }
                }
                PlayerSlider {
                    id: seekSlider
                    objectName: "seekSlider"
                    Layout.fillWidth: true
                    from: 0
                    to: player.seekMaximum
                    Accessible.name: "Position"
                    onMoved: player.seekTo(value)
                    // While dragged the knob follows the pointer, not the engine.
                    Binding on value {
                        when: !seekSlider.pressed
                        value: player.seekValue
                        restoreMode: Binding.RestoreNone
                    }
                }
            }
        }

        // The brightness slider at the right edge.
        Rectangle {
            objectName: "brightnessPanel"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            width: 44
            height: brightnessColumn.implicitHeight + 20
            radius: 22
            color: AppTheme.playerControlBackground
            scale: Math.min(1, (page.height - 200) / height)
            visible: scale > 0.3
            Column {
                id: brightnessColumn
                anchors.centerIn: parent
                spacing: 6
                VectorIcon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 20
                    height: 20
                    name: "brightness"
                    color: "white"
                }
                PlayerSlider {
                    objectName: "brightnessSlider"
                    anchors.horizontalCenter: parent.horizontalCenter
                    orientation: Qt.Vertical
                    height: 120
                    width: 24
                    from: -0.6
                    to: 0.6
                    value: player.brightness
                    Accessible.name: "Brightness"
                    onMoved: player.setBrightness(value)
                }
            }
        }
    }

    // 5. Buffering: a darkening cover with a spinner; it takes the pointer, so the
    // controls under it wait, but the top bar stays above it.
    Rectangle {
        objectName: "bufferingCover"
        anchors.fill: parent
        visible: page.chrome && player.buffering && !player.failed && !player.missingStreamUrl
        color: AppTheme.playerOverlay
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            onWheel: (wheel) => wheel.accepted = true
        }
        KSpinner {
            anchors.centerIn: parent
            width: 48
            height: 48
            color: AppTheme.playerKnob
        }
    }

    // The top bar. Shown with the controls, and always while buffering or failed so
    // the way back is never covered.
    Rectangle {
        id: topBarBackground
        objectName: "playerTopBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: topBar.implicitHeight + 16
        visible: page.chrome
        readonly property bool shown: player.missingStreamUrl || player.controlsVisible
                                      || player.buffering || player.failed
        opacity: shown ? 1 : 0
        enabled: shown
        Behavior on opacity { NumberAnimation { duration: 200 } }
        gradient: Gradient {
            GradientStop { position: 0; color: player.missingStreamUrl ? "transparent" : AppTheme.playerOverlay }
            GradientStop { position: 1; color: "transparent" }
        }
        Pane {
            id: topBar
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            leftPadding: 12
            rightPadding: 12
            topPadding: 8
            bottomPadding: 8
            background: null
            RowLayout {
                anchors.fill: parent
                spacing: 8
                BarButton {
                    objectName: "backButton"
                    iconName: "arrow_back"
                    tip: "Back (Esc)"
                    onClicked: player.requestClose()
                }
                KLabel {
                    objectName: "playerTitle"
                    Layout.fillWidth: true
                    visible: !player.missingStreamUrl
                    text: page.title
                    color: "white"
                    font.family: AppTheme.titleMedium.family
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                Item {
                    Layout.fillWidth: true
                    visible: player.missingStreamUrl
                }
                BarButton {
                    id: menuButton
                    objectName: "playerMenuButton"
                    visible: page.narrowTopBar && !player.missingStreamUrl
                    iconName: "more_vert"
                    tip: "More"
                    onClicked: narrowMenu.open()
                    Menu {
                        id: narrowMenu
                        objectName: "playerMenu"
                        y: menuButton.height + 4
                        x: menuButton.width - width
                        padding: 6
                        onClosed: page.refocus()
                        background: Rectangle {
                            implicitWidth: 200
                            radius: AppTheme.menuRadius
                            color: AppTheme.surfaceContainerHighest
                            border.width: 1
                            border.color: AppTheme.divider
                        }
                        KMenuItem {
                            objectName: "menuMute"
                            text: player.muted ? "Unmute" : "Mute"
                            onTriggered: player.toggleMute()
                        }
                        KMenuItem {
                            objectName: "menuTracks"
                            text: "Tracks"
                            onTriggered: page.showTrackMenu()
                        }
                        KMenuItem {
                            objectName: "menuPip"
                            text: "Picture-in-picture"
                            visible: player.pipSupported
                            height: visible ? implicitHeight : 0
                            onTriggered: player.togglePipChrome()
                        }
                        KMenuItem {
                            objectName: "menuSpeed"
                            text: "Playback speed"
                            onTriggered: speedSheet.open()
                        }
                    }
                }
                BarButton {
                    objectName: "volumeButton"
                    visible: !page.narrowTopBar && !player.missingStreamUrl
                    iconName: player.muted ? "volume_off" : "volume_up"
                    tip: (player.muted ? "Unmute" : "Mute") + " (M)"
                    onClicked: player.toggleMute()
                }
                BarButton {
                    objectName: "subtitlesButton"
                    visible: !page.narrowTopBar && !player.missingStreamUrl
                    iconName: "subtitles"
                    tip: "Audio and subtitles"
                    onClicked: page.showTrackMenu()
                }
                BarButton {
                    objectName: "pipButton"
                    visible: !page.narrowTopBar && player.pipSupported && !player.missingStreamUrl
                    iconName: "videocam"
                    tip: "Picture-in-picture"
                    onClicked: player.togglePipChrome()
                }
                AbstractButton {
                    id: speedButton
                    objectName: "speedButton"
                    visible: !page.narrowTopBar && !player.missingStreamUrl
                    focusPolicy: Qt.NoFocus
                    hoverEnabled: true
                    implicitHeight: 40
                    implicitWidth: speedLabel.implicitWidth + 24
                    Accessible.role: Accessible.Button
                    Accessible.name: "Playback speed " + player.speedText
                    ToolTip.visible: hovered
                    ToolTip.text: "Playback speed"
                    ToolTip.delay: 500
                    onClicked: speedSheet.open()
                    background: Rectangle {
                        radius: height / 2
                        color: speedButton.down ? AppTheme.pressedOverlay
                                                : speedButton.hovered ? AppTheme.hoverOverlay : "transparent"
                    }
                    contentItem: KLabel {
                        id: speedLabel
                        text: player.speedText
                        color: "white"
                        font: AppTheme.labelLarge
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
        }
    }

    function showTrackMenu() {
        if (player.prepareTrackMenu()) {
            trackTabs.currentIndex = 0
            trackDialog.open()
        } else {
            noTracksDialog.open()
        }
    }

    // A pill: green with white text when selected, faint with grey text otherwise.
    component TrackChip: AbstractButton {
        id: chip
        property bool selected
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        implicitHeight: 36
        implicitWidth: chipLabel.implicitWidth + 32
        Accessible.role: Accessible.Button
        Accessible.name: text
        Accessible.checked: selected
        background: Rectangle {
            radius: height / 2
            color: chip.selected ? AppTheme.primary
                                 : chip.hovered ? AppTheme.hoverOverlay : AppTheme.playerTrackFaint
        }
        contentItem: KLabel {
            id: chipLabel
            text: chip.text
            color: chip.selected ? "white" : AppTheme.playerSoftText
            font: AppTheme.labelLarge
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // One option of the track dialog: its label and a round mark.
    component TrackOptionTile: AbstractButton {
        id: tile
        property bool selected
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        implicitHeight: 44
        Accessible.role: Accessible.RadioButton
        Accessible.name: text
        Accessible.checked: selected
        background: Rectangle {
            color: tile.hovered ? AppTheme.hoverOverlay : "transparent"
        }
        contentItem: RowLayout {
            spacing: 12
            KLabel {
                Layout.fillWidth: true
                text: tile.text
                color: "white"
                font: AppTheme.bodyMedium
                elide: Text.ElideRight
            }
            Rectangle {
                implicitWidth: 20
                implicitHeight: 20
                radius: 10
                color: "transparent"
                border.width: 2
                border.color: tile.selected ? AppTheme.primary : AppTheme.playerSoftText
                Behavior on border.color { ColorAnimation { duration: 160 } }
                Rectangle {
                    anchors.centerIn: parent
                    width: 10
                    height: 10
                    radius: 5
                    color: AppTheme.primary
                    scale: tile.selected ? 1 : 0
                    Behavior on scale { NumberAnimation { duration: 160 } }
                }
            }
        }
    }

    // A pill with a green edge; filled ones are green inside.
    component TrackDialogButton: AbstractButton {
        id: dialogButton
        property bool filled
        focusPolicy: Qt.NoFocus
        hoverEnabled: true
        implicitHeight: 38
        implicitWidth: Math.max(88, dialogLabel.implicitWidth + 36)
        Accessible.role: Accessible.Button
        Accessible.name: text
        background: Rectangle {
            radius: height / 2
            color: dialogButton.filled ? AppTheme.primary
                                       : dialogButton.hovered ? AppTheme.hoverOverlay : "transparent"
            border.width: 1.5
            border.color: AppTheme.primary
        }
        contentItem: KLabel {
            id: dialogLabel
            text: dialogButton.text
            color: "white"
            font.family: AppTheme.labelLarge.family
            font.pixelSize: 14
            font.bold: true
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }

    // The speed sheet along the bottom.
    Popup {
        id: speedSheet
        objectName: "speedSheet"
        modal: true
        focus: true
        width: Math.min(page.width, 560)
        x: (page.width - width) / 2
        y: page.height - height
        padding: 24
        topPadding: 20
        onClosed: page.refocus()
        T.Overlay.modal: Rectangle { color: AppTheme.sheetDim }
        enter: Transition { NumberAnimation { property: "y"; from: page.height; to: page.height - speedSheet.height; duration: 180; easing.type: Easing.OutCubic } }
        background: Rectangle {
            color: AppTheme.sheetBackground
            radius: AppTheme.sheetRadius
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }
        }
        contentItem: Column {
            spacing: 12
            KLabel {
                text: "Playback speed"
                color: "white"
                font.family: AppTheme.titleMedium.family
                font.pixelSize: 18
                font.weight: Font.DemiBold
            }
            Flow {
                width: speedSheet.availableWidth
                spacing: 10
                Repeater {
                    model: player.speedOptions
                    TrackChip {
                        required property var modelData
                        objectName: "speedChip_" + modelData.label
                        text: modelData.label
                        selected: modelData.selected
                        // The chips are made anew once the rate changes: close first.
                        onClicked: {
                            const rate = modelData.rate
                            speedSheet.close()
                            player.chooseSpeed(rate)
                        }
                    }
                }
            }
        }
    }

    // The track dialog: pending choices go to the engine together on "OK".
    Popup {
        id: trackDialog
        objectName: "trackDialog"
        modal: true
        focus: true
        anchors.centerIn: T.Overlay.overlay
        width: Math.min(640, page.width - 32)
        height: Math.min(420, page.height - 32)
        padding: 20
        onClosed: page.refocus()
        T.Overlay.modal: Rectangle { color: AppTheme.sheetDim }
        background: Rectangle {
            color: AppTheme.sheetBackground
            radius: 16
            border.width: 1
            border.color: AppTheme.divider
        }
        contentItem: ColumnLayout {
            spacing: 0
            KLabel {
                text: "Select Track"
                color: "white"
                font.family: AppTheme.titleMedium.family
                font.pixelSize: 18
                font.bold: true
            }
            Item { implicitHeight: 12 }
            KLabel {
                objectName: "trackSectionTitle"
                visible: !player.trackTabs
                text: player.trackSectionTitle
                color: AppTheme.primary
                font: AppTheme.labelLarge
                bottomPadding: 8
            }
            TabBar {
                id: trackTabs
                objectName: "trackTabs"
                visible: player.trackTabs
                Layout.fillWidth: true
                background: null
                Repeater {
                    model: ["Audio", "Subtitles"]
                    TabButton {
                        id: tab
                        required property string modelData
                        required property int index
                        objectName: "trackTab_" + modelData
                        text: modelData
                        focusPolicy: Qt.NoFocus
                        Accessible.name: modelData
                        contentItem: KLabel {
                            text: tab.text
                            horizontalAlignment: Text.AlignHCenter
                            color: tab.checked ? AppTheme.primary : AppTheme.playerSoftText
                            font: AppTheme.labelLarge
                        }
                        background: Item {
                            Rectangle {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                height: 2
                                color: AppTheme.primary
                                visible: tab.checked
                            }
                        }
                    }
                }
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: AppTheme.divider
            }
            Item { implicitHeight: 2 }
            ListView {
                id: optionList
                objectName: "trackOptions"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}
                readonly property bool audio: player.trackTabs ? trackTabs.currentIndex === 0
                                                               : player.trackSectionIsAudio
                model: audio ? player.audioOptions : player.subtitleOptions
                delegate: Column {
                    id: optionRow
                    required property var modelData
                    required property int index
                    width: optionList.width
                    Rectangle {
                        width: parent.width
                        height: 1
                        color: AppTheme.divider
                        visible: optionRow.index > 0
                    }
                    TrackOptionTile {
                        objectName: "trackOption_" + optionRow.modelData.label
                        width: parent.width
                        text: optionRow.modelData.label
                        selected: optionRow.modelData.selected
                        onClicked: optionList.audio ? player.choosePendingAudio(optionRow.modelData.id)
                                                    : player.choosePendingSubtitle(optionRow.modelData.id)
                    }
                }
            }
            Item { implicitHeight: 14 }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 16
                TrackDialogButton {
                    objectName: "trackCancel"
                    text: "Cancel"
                    onClicked: trackDialog.close()
                }
                TrackDialogButton {
                    objectName: "trackOk"
                    text: "OK"
                    filled: true
                    onClicked: {
                        player.applyTrackChoice()
                        trackDialog.close()
                    }
                }
            }
        }
    }

    Popup {
        id: noTracksDialog
        objectName: "noTracksDialog"
        modal: true
        focus: true
        anchors.centerIn: T.Overlay.overlay
        padding: 20
        onClosed: page.refocus()
        T.Overlay.modal: Rectangle { color: AppTheme.sheetDim }
        background: Rectangle {
            color: AppTheme.sheetBackground
            radius: 16
        }
        contentItem: ColumnLayout {
            spacing: 16
            KLabel {
                text: "No audio or subtitle tracks found."
                color: "white"
                font: AppTheme.bodyMedium
            }
            TrackDialogButton {
                Layout.alignment: Qt.AlignRight
                text: "OK"
                filled: true
                onClicked: noTracksDialog.close()
            }
        }
    }
}
