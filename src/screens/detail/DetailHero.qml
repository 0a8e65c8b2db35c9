import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The hero card: the poster in its frame, and beside it (below it when the
// body is narrow) the name, facts, stars, chips, the play, trailer and
// download buttons and the action tiles. "Report" and "More" only ask the
// page to open their sheets.
SurfaceCard {
    id: hero
    required property DetailScreenController controller
    // Poster and content side by side, else stacked.
    required property bool wide
    property string title
    /// Play (or Resume): the page's first control.
    readonly property Item playControl: playButton

    signal reportRequested()
    signal moreRequested()

    objectName: "heroCard"
    Accessible.name: title

    Item {
        id: heroBox
        width: parent.width
        implicitHeight: hero.wide
                        ? Math.max(heroPoster.height, heroContent.implicitHeight)
                        : heroPoster.height + 20 + heroContent.implicitHeight

        // The poster in a white frame, the ribbon across its bottom edge
        // when the title is recently added.
        Rectangle {
            id: heroPoster
            objectName: "_HeroPoster"
            width: 194 + 8
            height: 290 + 8
            radius: AppTheme.posterFrameRadius
            color: AppTheme.posterFrame
            Accessible.role: Accessible.Graphic
            Accessible.name: hero.title

            RoundedClip {
                objectName: hero.controller.posterTag
                x: 4
                y: 4
                width: 194
                height: 290
                radius: AppTheme.posterFrameRadius - 4
                Rectangle {
                    anchors.fill: parent
                    color: AppTheme.surface
                }
                Image {
                    objectName: "heroPosterImage"
                    anchors.fill: parent
                    source: hero.controller.posterUrl === ""
                            ? "" : "image://artwork/" + encodeURIComponent(hero.controller.posterUrl)
                    asynchronous: true
                    cache: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                    sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
                }
                RecentlyAddedBadge {
                    objectName: "heroRibbon"
                    visible: hero.controller.recentlyAdded
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                }
            }
        }

        Column {
            id: heroContent
            objectName: "_HeroContent"
            x: hero.wide ? heroPoster.width + 28 : 0
            y: hero.wide ? 0 : heroPoster.height + 20
            width: heroBox.width - x
            spacing: AppTheme.space175

            KLabel {
                objectName: "detailName"
                width: parent.width
                text: hero.controller.upperName
                color: AppTheme.onArtwork
                font: AppTheme.displayMedium
                lineHeight: 0.95
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
            KLabel {
                objectName: "detailFacts"
                width: parent.width
                text: hero.controller.facts
                color: AppTheme.onArtworkSoft
                font: AppTheme.detailFactsFont
                elide: Text.ElideRight
            }
            Row {
                objectName: "detailStars"
                spacing: AppTheme.space050
                Accessible.role: Accessible.StaticText
                Accessible.name: qsTr("%1 of 5 stars").arg(hero.controller.filledStars)
                Repeater {
                    model: 5
                    VectorIcon {
                        required property int index
                        objectName: filled ? "starFilled" : "starOutline"
                        width: AppTheme.iconL
                        height: AppTheme.iconL
                        name: "star"
                        filled: index < hero.controller.filledStars
                        color: AppTheme.ratingStar
                    }
                }
            }
            Flow {
                objectName: "detailChips"
                width: parent.width
                spacing: AppTheme.space100
                ChipBadge {
                    objectName: "ratingChip"
                    tappable: false
                    maxWidth: parent.width
                    text: hero.controller.ratingChip
                }
                Repeater {
                    model: hero.controller.genres
                    ChipBadge {
                        required property string modelData
                        objectName: "genreChip"
                        maxWidth: parent.width
                        text: modelData
                        onClicked: hero.controller.openGenre(modelData)
                    }
                }
            }
            Flow {
                objectName: "detailButtons"
                width: parent.width
                spacing: AppTheme.space150
                KButton {
                    id: playButton
                    objectName: "detailPlay"
                    text: hero.controller.playLabel
                    enabled: !hero.controller.playBusy
                    onClicked: hero.controller.play()
                    contentItem: IconText {
                        iconName: "play"
                        iconFilled: true
                        text: playButton.text
                        font: playButton.font
                        color: playButton.foreground
                    }
                }
                KOutlinedButton {
                    id: trailerButton
                    objectName: "detailTrailer"
                    text: qsTr("Trailer")
                    onClicked: hero.controller.openTrailer()
                    contentItem: IconText {
                        iconName: "videocam"
                        text: trailerButton.text
                        font: trailerButton.font
                        color: AppTheme.onSurface
                    }
                }
                KOutlinedButton {
                    id: downloadButton
                    objectName: "detailDownload"
                    visible: !hero.controller.isTv
                    text: qsTr("Download")
                    onClicked: hero.controller.downloadMovie()
                    contentItem: IconText {
                        iconName: "download"
                        text: downloadButton.text
                        font: downloadButton.font
                        color: AppTheme.onSurface
                    }
                }
            }
            Flow {
                objectName: "detailActions"
                width: parent.width
                spacing: AppTheme.space125
                DetailAction {
                    objectName: "detailFavourite"
                    text: qsTr("Favourite")
                    iconName: "favorite"
                    iconFilled: hero.controller.isFavorite
                    Accessible.checkable: true
                    Accessible.checked: hero.controller.isFavorite
                    onClicked: hero.controller.toggleFavorite()
                }
                DetailAction {
                    objectName: "detailReport"
                    text: qsTr("Report")
                    iconName: "report"
                    onClicked: hero.reportRequested()
                }
                DetailAction {
                    objectName: "detailMore"
                    text: qsTr("More")
                    iconName: "more_vert"
                    onClicked: hero.moreRequested()
                }
            }
        }
    }
}
