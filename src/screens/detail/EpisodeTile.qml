import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// One episode of the selected season: its still with a play mark, its name,
// a download button, rating and runtime chips and the start of its
// overview. Only an episode with a stream plays when tapped (or activated
// from the keyboard or assistive technology); it is a button like every
// other, so Enter and Space act on it alike. Made by a view from the
// controller's episode list, whose roles fill the required properties.
AbstractButton {
    id: tile
    required property DetailScreenController controller
    required property int index
    required property string name
    required property string stillUrl
    required property string ratingChip
    required property string runtimeChip
    required property string overview
    required property bool playable

    function activate() {
        if (tile.playable)
            tile.controller.playEpisode(tile.index)
    }

    objectName: "episodeTile"
    padding: AppTheme.space150
    // Only an episode with a stream is a tap target.
    hoverEnabled: playable
    focusPolicy: playable ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: playable ? Accessible.Button : Accessible.Grouping
    Accessible.name: name
    Accessible.description: overview
    onClicked: tile.activate()

    HoverHandler {
        enabled: tile.playable
        cursorShape: Qt.PointingHandCursor
    }

    background: Rectangle {
        radius: AppTheme.episodeTileRadius
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: AppTheme.episodeTileTintStart }
            GradientStop { position: 1.0; color: AppTheme.episodeTileTintEnd }
        }
        border.width: tile.visualFocus ? 2 : 1
        border.color: tile.visualFocus ? AppTheme.onSurface : AppTheme.episodeTileBorder
        // The focus ring is the tile's own edge.
        PressableSurface {
            anchors.fill: parent
            target: tile
            radius: parent.radius
            focusWidth: 0
            visible: tile.playable
        }
    }

    contentItem: Column {
        id: tileColumn
        spacing: AppTheme.space125

        Row {
            width: parent.width
            spacing: AppTheme.space150

            Item {
                width: 110
                height: 86
                CoverImage {
                    objectName: "episodeStill"
                    anchors.fill: parent
                    radius: AppTheme.radiusL
                    source: tile.stillUrl
                    emptyIcon: "play_circle"
                }
                Rectangle {
                    x: 6
                    y: parent.height - height - 6
                    width: 26
                    height: 26
                    radius: width / 2
                    color: AppTheme.primary
                    VectorIcon {
                        anchors.centerIn: parent
                        anchors.horizontalCenterOffset: 1
                        width: 14
                        height: 14
                        name: "play"
                        filled: true
                        color: AppTheme.onArtwork
                    }
                }
            }

            Column {
                width: parent.width - 110 - parent.spacing
                spacing: AppTheme.space100

                Item {
                    width: parent.width
                    height: Math.max(episodeName.implicitHeight, episodeDownload.height)
                    KLabel {
                        id: episodeName
                        objectName: "episodeName"
                        width: parent.width - episodeDownload.width - 8
                        text: tile.name
                        color: AppTheme.onArtwork
                        font: AppTheme.episodeTitleFont
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    KIconButton {
                        id: episodeDownload
                        objectName: "episodeDownload"
                        anchors.right: parent.right
                        iconName: "download"
                        tip: qsTr("Download")
                        iconColor: AppTheme.onArtwork
                        onClicked: tile.controller.downloadEpisode(tile.index)
                    }
                }
                Flow {
                    width: parent.width
                    spacing: AppTheme.space100
                    EpisodeChip {
                        objectName: "episodeRatingChip"
                        visible: tile.ratingChip !== ""
                        label: tile.ratingChip
                        labelColor: AppTheme.ratingStar
                    }
                    EpisodeChip {
                        objectName: "episodeRuntimeChip"
                        visible: tile.runtimeChip !== ""
                        label: tile.runtimeChip
                    }
                }
            }
        }
        KLabel {
            objectName: "episodeOverview"
            visible: tile.overview !== ""
            width: parent.width
            text: tile.overview
            color: AppTheme.onArtworkSoft
            font: AppTheme.bodySmall
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            Accessible.ignored: true
        }
    }
}
