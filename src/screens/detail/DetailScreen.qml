import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Kivelo

// The page of one title: its banner behind everything, a top bar with back
// and search, and a scrolling body of cards (hero, overview and details,
// cast, episodes of a show, related titles), side by side from a body width
// of 980 and stacked below it. Input: `movie`. What it shows and does is the
// controller's; this file only draws it.
Page {
    id: page
    objectName: "detailScreen"
    property var movie
    readonly property Window hostWindow: Window.window

    title: movie ? movie.name : ""
    Accessible.name: title
    padding: 0

    DetailScreenController {
        id: controller
        objectName: "detailController"
        movie: page.movie
    }

    // The window's size decides the layout: every change lays the body out
    // afresh under a new key.
    Connections {
        target: page.hostWindow
        function onWidthChanged() { controller.metricsChanged() }
        function onHeightChanged() { controller.metricsChanged() }
    }
    Connections {
        target: controller
        function onLayoutGenerationChanged() {
            layoutRoot.sourceComponent = undefined
            layoutRoot.sourceComponent = bodyLayout
        }
        function onReportStored() { reportSheet.close() }
    }

    // A small translucent rounded button with a white icon, for the top bar.
    component TopGlassButton: AbstractButton {
        id: glass
        property string iconName

        objectName: "_TopGlassButton"
        implicitWidth: 44
        implicitHeight: 44
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: text
        ToolTip.visible: hovered
        ToolTip.text: text
        ToolTip.delay: 500

        contentItem: Item {
            VectorIcon {
                anchors.centerIn: parent
                width: 22
                height: 22
                name: glass.iconName
                color: AppTheme.onArtwork
            }
        }
        background: Rectangle {
            radius: AppTheme.glassButtonRadius
            color: glass.hovered || glass.down ? AppTheme.glassButtonHoverFill
                                               : AppTheme.glassButtonFill
            border.width: glass.visualFocus ? 2 : 1
            border.color: glass.visualFocus ? AppTheme.onSurface : AppTheme.glassButtonBorder
        }
    }

    // A full-width translucent dark card with a faint border around one
    // content item.
    component SurfaceCard: Pane {
        id: surface
        objectName: "_SurfaceCard"
        padding: 20
        Accessible.role: Accessible.Grouping
        background: Rectangle {
            radius: AppTheme.surfaceCardRadius
            color: AppTheme.surfaceCardFill
            border.width: 1
            border.color: AppTheme.surfaceCardBorder
        }
    }

    // A card with a heading above its content; the heading can be left out.
    component TitledCard: SurfaceCard {
        id: titled
        property string heading
        property bool headingShown: true
        default property alias content: holder.data

        Accessible.name: heading
        Column {
            width: parent.width
            spacing: 14
            KLabel {
                objectName: "cardHeading"
                visible: titled.headingShown
                width: parent.width
                text: titled.heading
                color: AppTheme.onArtwork
                font: AppTheme.titleLarge
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
            }
            Column {
                id: holder
                width: parent.width
                spacing: 12
            }
        }
    }

    // A rounded chip with one line of white text, cut with an ellipsis; it
    // is a button only when `tappable`.
    component ChipBadge: AbstractButton {
        id: chip
        property bool tappable: true
        property real maxWidth: Number.POSITIVE_INFINITY

        width: Math.min(implicitWidth, maxWidth)
        hoverEnabled: tappable
        focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
        Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
        Accessible.name: text
        font: AppTheme.labelLarge
        leftPadding: 12
        rightPadding: 12
        topPadding: 6
        bottomPadding: 6

        contentItem: KLabel {
            text: chip.text
            font: chip.font
            color: AppTheme.onArtwork
            elide: Text.ElideRight
            maximumLineCount: 1
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
        background: Rectangle {
            radius: height / 2
            color: chip.tappable && (chip.hovered || chip.down) ? AppTheme.glassButtonHoverFill
                                                                : AppTheme.detailChipFill
            border.width: chip.visualFocus ? 2 : 1
            border.color: chip.visualFocus ? AppTheme.onSurface : AppTheme.detailChipBorder
        }
    }

    // An icon before a label, centred: the content of the hero's buttons.
    component IconText: Item {
        id: iconText
        property string iconName
        property bool iconFilled: false
        property string text
        property font font
        property color color

        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 8
            VectorIcon {
                anchors.verticalCenter: parent.verticalCenter
                width: 20
                height: 20
                name: iconText.iconName
                filled: iconText.iconFilled
                color: iconText.color
            }
            KLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: iconText.text
                font: iconText.font
                color: iconText.color
                Accessible.ignored: true
            }
        }
    }

    // A small tile with a white icon above a bold label.
    component DetailAction: AbstractButton {
        id: action
        property string iconName
        property bool iconFilled: false

        implicitWidth: Math.max(86, actionLabel.implicitWidth + 28)
        implicitHeight: 70
        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: text

        contentItem: Item {
            Column {
                anchors.centerIn: parent
                spacing: 6
                VectorIcon {
                    objectName: "detailActionIcon"
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 24
                    height: 24
                    name: action.iconName
                    filled: action.iconFilled
                    color: AppTheme.onArtwork
                }
                KLabel {
                    id: actionLabel
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: action.text
                    font: AppTheme.labelLarge
                    color: AppTheme.onArtwork
                    Accessible.ignored: true
                }
            }
        }
        background: Rectangle {
            radius: AppTheme.detailActionRadius
            color: action.hovered || action.down ? AppTheme.detailActionHoverFill
                                                 : AppTheme.detailActionFill
            border.width: action.visualFocus ? 2 : 0
            border.color: AppTheme.onSurface
        }
    }

    // A small rounded chip of an episode tile: its label in small semi-bold
    // type, in `labelColor` (a muted white unless given).
    component EpisodeChip: Rectangle {
        property string label
        property color labelColor: AppTheme.onArtworkSoft

        objectName: "_EpisodeChip"
        implicitWidth: chipLabel.implicitWidth + 16
        implicitHeight: chipLabel.implicitHeight + 8
        radius: height / 2
        color: AppTheme.episodeChipFill
        Accessible.role: Accessible.StaticText
        Accessible.name: label
        KLabel {
            id: chipLabel
            anchors.centerIn: parent
            text: parent.label
            color: parent.labelColor
            font: AppTheme.labelSmall
            Accessible.ignored: true
        }
    }

    // A picture cropped to cover its box: a light box while it loads, the
    // same box with `failureIcon` when it cannot be had, with `emptyIcon`
    // when there is no address.
    component CoverImage: RoundedClip {
        id: cover
        property url source
        property string failureIcon: "broken_image"
        property string emptyIcon: failureIcon
        readonly property bool empty: source.toString() === ""

        Rectangle {
            anchors.fill: parent
            color: AppTheme.imagePlaceholder
            visible: image.status !== Image.Ready
        }
        VectorIcon {
            objectName: cover.empty ? "emptyImageIcon" : "failedImageIcon"
            anchors.centerIn: parent
            width: Math.min(32, parent.width * 0.4)
            height: width
            visible: cover.empty || image.status === Image.Error
            name: cover.empty ? cover.emptyIcon : cover.failureIcon
            color: AppTheme.onArtworkSoft
        }
        Image {
            id: image
            anchors.fill: parent
            // Through the app's artwork loader (disk cache, time and size limits).
            source: cover.empty ? "" : "image://artwork/" + encodeURIComponent(cover.source.toString())
            asynchronous: true
            cache: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: Math.ceil(cover.width * Screen.devicePixelRatio)
            sourceSize.height: Math.ceil(cover.height * Screen.devicePixelRatio)
        }
    }

    // A loading indicator centred in a band of the given height.
    component LoadingBand: Item {
        objectName: "loadingBand"
        width: parent ? parent.width : 0
        KSpinner {
            anchors.centerIn: parent
        }
    }

    // The drag handle at the top of a bottom sheet.
    component SheetHandle: Item {
        width: parent ? parent.width : 0
        height: 20
        Rectangle {
            anchors.centerIn: parent
            width: 40
            height: 4
            radius: 2
            color: AppTheme.sheetHandle
        }
    }

    // The backdrop: the banner cropped to cover the window, darkened, with
    // a gradient darker towards the bottom.
    background: Rectangle {
        color: AppTheme.detailBackground
        Image {
            objectName: "detailBackdrop"
            anchors.fill: parent
            source: controller.bannerUrl === ""
                    ? "" : "image://artwork/" + encodeURIComponent(controller.bannerUrl)
            asynchronous: true
            cache: true
            fillMode: Image.PreserveAspectCrop
            sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
            sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
        }
        Rectangle {
            anchors.fill: parent
            color: AppTheme.detailBackdropShade
        }
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0.0; color: AppTheme.detailGradientTop }
                GradientStop { position: 1.0; color: AppTheme.detailGradientBottom }
            }
        }
    }

    header: Item {
        implicitHeight: 68
        TopGlassButton {
            objectName: "detailBack"
            anchors.left: parent.left
            anchors.leftMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            text: "Back"
            onClicked: Navigator.pop()
        }
        TopGlassButton {
            objectName: "detailSearch"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.verticalCenter: parent.verticalCenter
            iconName: "search"
            text: "Search"
            onClicked: controller.openSearch()
        }
    }

    Flickable {
        id: scroller
        objectName: "detailBody"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: layoutRoot.height
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {}

        Loader {
            id: layoutRoot
            objectName: controller.layoutKey
            width: scroller.width
            sourceComponent: bodyLayout
        }
    }

    Component {
        id: bodyLayout

        Column {
            id: body
            objectName: "detailLayout"
            // Side by side from 980 units of body width, 980 itself included.
            readonly property bool wide: width >= 980
            readonly property real inner: width - leftPadding - rightPadding

            leftPadding: 20
            rightPadding: 20
            topPadding: 4
            bottomPadding: 28
            spacing: 16

            // The hero: poster and content side by side, or stacked.
            SurfaceCard {
                objectName: "heroCard"
                width: body.inner
                Accessible.name: page.title

                Item {
                    id: hero
                    width: parent.width
                    implicitHeight: body.wide
                                    ? Math.max(heroPoster.height, heroContent.implicitHeight)
                                    : heroPoster.height + 20 + heroContent.implicitHeight

                    // The poster in a white frame, the ribbon across its
                    // bottom edge when the title is recently added.
                    Rectangle {
                        id: heroPoster
                        objectName: "_HeroPoster"
                        width: 194 + 8
                        height: 290 + 8
                        radius: AppTheme.posterFrameRadius
                        color: AppTheme.posterFrame
                        Accessible.role: Accessible.Graphic
                        Accessible.name: page.title

                        RoundedClip {
                            objectName: controller.posterTag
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
                                source: controller.posterUrl === ""
                                        ? "" : "image://artwork/" + encodeURIComponent(controller.posterUrl)
                                asynchronous: true
                                cache: true
                                fillMode: Image.PreserveAspectCrop
                                sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
                                sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
                            }
                            RecentlyAddedBadge {
                                objectName: "heroRibbon"
                                visible: controller.recentlyAdded
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                            }
                        }
                    }

                    Column {
                        id: heroContent
                        objectName: "_HeroContent"
                        x: body.wide ? heroPoster.width + 28 : 0
                        y: body.wide ? 0 : heroPoster.height + 20
                        width: hero.width - x
                        spacing: 14

                        KLabel {
                            objectName: "detailName"
                            width: parent.width
                            text: controller.upperName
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
                            text: controller.facts
                            color: AppTheme.onArtworkSoft
                            font: AppTheme.detailFactsFont
                            elide: Text.ElideRight
                        }
                        Row {
                            objectName: "detailStars"
                            spacing: 4
                            Accessible.role: Accessible.StaticText
                            Accessible.name: controller.filledStars + " of 5 stars"
                            Repeater {
                                model: 5
                                VectorIcon {
                                    required property int index
                                    objectName: filled ? "starFilled" : "starOutline"
                                    width: 22
                                    height: 22
                                    name: "star"
                                    filled: index < controller.filledStars
                                    color: AppTheme.ratingStar
                                }
                            }
                        }
                        Flow {
                            objectName: "detailChips"
                            width: parent.width
                            spacing: 8
                            ChipBadge {
                                objectName: "ratingChip"
                                tappable: false
                                maxWidth: parent.width
                                text: controller.ratingChip
                            }
                            Repeater {
                                model: controller.genres
                                ChipBadge {
                                    required property string modelData
                                    objectName: "genreChip"
                                    maxWidth: parent.width
                                    text: modelData
                                    onClicked: controller.openGenre(modelData)
                                }
                            }
                        }
                        Flow {
                            objectName: "detailButtons"
                            width: parent.width
                            spacing: 12
                            KButton {
                                id: playButton
                                objectName: "detailPlay"
                                text: controller.playLabel
                                enabled: !controller.playBusy
                                onClicked: controller.play()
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
                                text: "Trailer"
                                onClicked: controller.openTrailer()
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
                                visible: !controller.isTv
                                text: "Download"
                                onClicked: controller.downloadMovie()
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
                            spacing: 10
                            DetailAction {
                                objectName: "detailFavourite"
                                text: "Favourite"
                                iconName: "favorite"
                                iconFilled: controller.isFavorite
                                Accessible.checkable: true
                                Accessible.checked: controller.isFavorite
                                onClicked: controller.toggleFavorite()
                            }
                            DetailAction {
                                objectName: "detailReport"
                                text: "Report"
                                iconName: "report"
                                onClicked: reportSheet.open()
                            }
                            DetailAction {
                                objectName: "detailMore"
                                text: "More"
                                iconName: "more_vert"
                                onClicked: moreSheet.open()
                            }
                        }
                    }
                }
            }

            // "Overview" and "Details": 7 to 3 side by side, or stacked.
            Item {
                width: body.inner
                implicitHeight: body.wide ? Math.max(overviewCard.height, detailsCard.height)
                                          : overviewCard.height + body.spacing + detailsCard.height
                height: implicitHeight

                TitledCard {
                    id: overviewCard
                    objectName: "overviewCard"
                    width: body.wide ? (parent.width - body.spacing) * 0.7 : parent.width
                    heading: "Overview"
                    KLabel {
                        objectName: "overviewText"
                        width: parent.width
                        text: page.movie ? page.movie.description : ""
                        color: AppTheme.textColor
                        font: AppTheme.bodyLarge
                        wrapMode: Text.Wrap
                    }
                }
                TitledCard {
                    id: detailsCard
                    objectName: "detailsCard"
                    x: body.wide ? overviewCard.width + body.spacing : 0
                    y: body.wide ? 0 : overviewCard.height + body.spacing
                    width: parent.width - x
                    heading: "Details"
                    Flow {
                        objectName: "_MetadataGrid"
                        width: parent.width
                        spacing: 16
                        Repeater {
                            model: controller.metadata
                            Column {
                                required property var modelData
                                objectName: "_MetaItem"
                                width: 128
                                spacing: 4
                                Accessible.role: Accessible.StaticText
                                Accessible.name: modelData.label + ": " + modelData.value
                                KLabel {
                                    width: parent.width
                                    text: parent.modelData.label
                                    color: AppTheme.mutedText
                                    font: AppTheme.detailMetaLabelFont
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }
                                KLabel {
                                    objectName: "metaValue"
                                    width: parent.width
                                    text: parent.modelData.value
                                    color: AppTheme.onArtwork
                                    font: AppTheme.bodyMedium
                                    wrapMode: Text.Wrap
                                    maximumLineCount: 3
                                    elide: Text.ElideRight
                                    Accessible.ignored: true
                                }
                            }
                        }
                    }
                }
            }

            // The cast row, for titles with a TMDB id.
            TitledCard {
                objectName: "castCard"
                visible: controller.hasCast
                width: body.inner
                heading: "Cast"

                LoadingBand {
                    height: 140
                    visible: controller.castLoading
                }
                KHorizontalListView {
                    objectName: "castRow"
                    visible: !controller.castLoading && count > 0
                    width: parent.width
                    height: 190
                    spacing: 14
                    clip: true
                    model: controller.cast
                    delegate: AbstractButton {
                        id: credit
                        required property int index
                        required property string name
                        required property string character
                        required property string photoUrl

                        objectName: "castCredit"
                        width: 110
                        height: 190
                        hoverEnabled: true
                        focusPolicy: Qt.TabFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: name
                        Accessible.description: character
                        onClicked: controller.openPerson(index)
                        background: null
                        contentItem: Column {
                            spacing: 6
                            CoverImage {
                                objectName: "castPhoto"
                                width: 110
                                height: 120
                                radius: 12
                                source: credit.photoUrl
                                failureIcon: "person"
                                Rectangle {
                                    anchors.fill: parent
                                    color: credit.down ? AppTheme.pressedOverlay
                                                       : credit.hovered ? AppTheme.hoverOverlay
                                                                        : "transparent"
                                    border.width: credit.visualFocus ? 2 : 0
                                    border.color: AppTheme.onSurface
                                    radius: 12
                                }
                            }
                            KLabel {
                                width: parent.width
                                text: credit.name
                                color: AppTheme.onArtwork
                                font: AppTheme.detailCreditNameFont
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                Accessible.ignored: true
                            }
                            KLabel {
                                width: parent.width
                                text: credit.character
                                color: AppTheme.onArtworkSoft
                                font: AppTheme.bodySmall
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }

            // The seasons and episodes of a show; headed only when wide.
            TitledCard {
                objectName: "episodesCard"
                visible: controller.isTv
                width: body.inner
                heading: "Episodes"
                headingShown: body.wide

                LoadingBand {
                    height: 120
                    visible: controller.seasonsLoading
                }
                Column {
                    objectName: "_TvSeasonsSection"
                    visible: !controller.seasonsLoading && controller.seasonNames.length > 0
                    width: parent.width
                    spacing: 14

                    Item {
                        width: parent.width
                        height: seasonPicker.height
                        ComboBox {
                            id: seasonPicker
                            objectName: "seasonPicker"
                            anchors.right: parent.right
                            implicitWidth: Math.max(180, implicitContentWidth + leftPadding
                                                    + rightPadding)
                            implicitHeight: 42
                            leftPadding: 16
                            rightPadding: 44
                            font: AppTheme.labelLarge
                            model: controller.seasonNames
                            currentIndex: controller.selectedSeasonIndex
                            onActivated: (index) => controller.selectSeason(index)
                            Accessible.name: "Season"
                            Accessible.description: displayText

                            contentItem: KLabel {
                                text: seasonPicker.displayText
                                font: seasonPicker.font
                                color: AppTheme.onArtwork
                                verticalAlignment: Text.AlignVCenter
                                elide: Text.ElideRight
                                Accessible.ignored: true
                            }
                            indicator: VectorIcon {
                                x: seasonPicker.width - width - 14
                                y: (seasonPicker.height - height) / 2
                                width: 20
                                height: 20
                                name: "expand_more"
                                color: AppTheme.onArtwork
                            }
                            background: Rectangle {
                                radius: 12
                                color: seasonPicker.hovered || seasonPicker.down
                                       ? AppTheme.glassButtonHoverFill : AppTheme.detailChipFill
                                border.width: seasonPicker.visualFocus ? 2 : 1
                                border.color: seasonPicker.visualFocus ? AppTheme.onSurface
                                                                       : AppTheme.detailChipBorder
                            }
                            delegate: KMenuItem {
                                required property int index
                                required property string modelData
                                objectName: "seasonOption"
                                width: seasonPicker.width - 12
                                text: modelData
                                highlighted: seasonPicker.highlightedIndex === index
                            }
                            popup: Popup {
                                y: seasonPicker.height + 4
                                width: seasonPicker.width
                                implicitHeight: Math.min(contentItem.implicitHeight + 12, 360)
                                padding: 6
                                contentItem: ListView {
                                    clip: true
                                    implicitHeight: contentHeight
                                    model: seasonPicker.popup.visible ? seasonPicker.delegateModel
                                                                      : null
                                    currentIndex: seasonPicker.highlightedIndex
                                    boundsBehavior: Flickable.StopAtBounds
                                }
                                background: Rectangle {
                                    radius: AppTheme.menuRadius
                                    color: AppTheme.sheetBackground
                                    border.width: 1
                                    border.color: AppTheme.divider
                                }
                            }
                        }
                    }

                    LoadingBand {
                        height: 140
                        visible: controller.episodesLoading
                    }
                    KLabel {
                        objectName: "noEpisodes"
                        visible: !controller.episodesLoading && controller.episodes.count === 0
                        width: parent.width
                        text: "No episodes available"
                        color: AppTheme.onArtworkSoft
                        font: AppTheme.bodyLarge
                    }
                    Column {
                        objectName: "episodeList"
                        visible: !controller.episodesLoading && controller.episodes.count > 0
                        width: parent.width
                        spacing: 12

                        Repeater {
                            model: controller.episodes
                            delegate: Rectangle {
                                id: tile
                                required property int index
                                required property string name
                                required property string stillUrl
                                required property string ratingChip
                                required property string runtimeChip
                                required property string overview
                                required property bool playable

                                function activate() {
                                    if (playable)
                                        controller.playEpisode(index)
                                }

                                objectName: "episodeTile"
                                width: parent.width
                                height: tileColumn.implicitHeight + 24
                                radius: AppTheme.episodeTileRadius
                                gradient: Gradient {
                                    orientation: Gradient.Horizontal
                                    GradientStop { position: 0.0; color: AppTheme.episodeTileTintStart }
                                    GradientStop { position: 1.0; color: AppTheme.episodeTileTintEnd }
                                }
                                border.width: tile.activeFocus ? 2 : 1
                                border.color: tile.activeFocus ? AppTheme.onSurface
                                                               : AppTheme.episodeTileBorder
                                // Only an episode with a stream is a tap target.
                                activeFocusOnTab: playable
                                Accessible.role: playable ? Accessible.Button : Accessible.Grouping
                                Accessible.name: name
                                Accessible.description: overview
                                Accessible.onPressAction: tile.activate()
                                Keys.onReturnPressed: tile.activate()
                                Keys.onSpacePressed: tile.activate()

                                MouseArea {
                                    id: tileArea
                                    anchors.fill: parent
                                    enabled: tile.playable
                                    hoverEnabled: true
                                    cursorShape: Qt.PointingHandCursor
                                    onClicked: tile.activate()
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    radius: parent.radius
                                    color: tileArea.pressed ? AppTheme.pressedOverlay
                                                            : AppTheme.hoverOverlay
                                    visible: tile.playable && tileArea.containsMouse
                                }

                                Column {
                                    id: tileColumn
                                    x: 12
                                    y: 12
                                    width: parent.width - 24
                                    spacing: 10

                                    Row {
                                        width: parent.width
                                        spacing: 12

                                        Item {
                                            width: 110
                                            height: 86
                                            CoverImage {
                                                objectName: "episodeStill"
                                                anchors.fill: parent
                                                radius: 10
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
                                            spacing: 8

                                            Item {
                                                width: parent.width
                                                height: Math.max(episodeName.implicitHeight,
                                                                 episodeDownload.height)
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
                                                    tip: "Download"
                                                    iconColor: AppTheme.onArtwork
                                                    onClicked: controller.downloadEpisode(tile.index)
                                                }
                                            }
                                            Flow {
                                                width: parent.width
                                                spacing: 8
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
                        }
                    }
                }
            }

            // Titles related by genre; the heading alone when there are none.
            TitledCard {
                objectName: "relatedCard"
                width: body.inner
                heading: "Related"

                LoadingBand {
                    height: 160
                    visible: controller.relatedLoading
                }
                KHorizontalListView {
                    objectName: "relatedRow"
                    visible: !controller.relatedLoading && count > 0
                    width: parent.width
                    height: 210
                    spacing: 14
                    clip: true
                    model: controller.related
                    delegate: AbstractButton {
                        id: related
                        required property int index
                        required property string name
                        required property string posterUrl
                        required property bool recentlyAdded

                        objectName: "relatedTile"
                        width: 120
                        height: 210
                        hoverEnabled: true
                        focusPolicy: Qt.TabFocus
                        Accessible.role: Accessible.Button
                        Accessible.name: name
                        onClicked: controller.openRelated(index)
                        background: null
                        contentItem: Column {
                            spacing: 8
                            CoverImage {
                                objectName: "relatedPoster"
                                width: 120
                                height: 180
                                radius: 12
                                source: related.posterUrl
                                RecentlyAddedBadge {
                                    objectName: "relatedRibbon"
                                    visible: related.recentlyAdded
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.bottom: parent.bottom
                                }
                                Rectangle {
                                    anchors.fill: parent
                                    color: related.down ? AppTheme.pressedOverlay
                                                        : related.hovered ? AppTheme.hoverOverlay
                                                                          : "transparent"
                                    border.width: related.visualFocus ? 2 : 0
                                    border.color: AppTheme.onSurface
                                    radius: 12
                                }
                            }
                            KLabel {
                                width: parent.width
                                text: related.name
                                color: AppTheme.onArtwork
                                font: AppTheme.bodySmall
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                Accessible.ignored: true
                            }
                        }
                    }
                }
            }
        }
    }

    // "More": one entry, which closes the sheet only when the title's page
    // could be opened.
    Drawer {
        id: moreSheet
        objectName: "moreDrawer"
        edge: Qt.BottomEdge
        // Opened by its button only, never by dragging from the window's edge.
        dragMargin: 0
        width: page.hostWindow ? page.hostWindow.width : page.width
        modal: true
        topPadding: 6
        bottomPadding: 18
        leftPadding: 0
        rightPadding: 0
        T.Overlay.modal: Rectangle { color: AppTheme.sheetDim }
        background: Rectangle {
            color: AppTheme.sheetBackground
            radius: AppTheme.sheetRadius
            // Square lower corners: the sheet sits on the window's edge.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }
        }

        Column {
            objectName: "moreSheet"
            width: parent.width
            spacing: 4
            SheetHandle {}
            AbstractButton {
                id: moreInfo
                objectName: "moreInfo"
                width: parent.width
                height: 56
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                text: "More Info"
                Accessible.role: Accessible.Button
                Accessible.name: text
                onClicked: {
                    if (controller.openMoreInfo())
                        moreSheet.close()
                }
                contentItem: Row {
                    leftPadding: 24
                    spacing: 16
                    VectorIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 24
                        height: 24
                        name: "info"
                        color: AppTheme.onArtwork
                    }
                    KLabel {
                        anchors.verticalCenter: parent.verticalCenter
                        text: moreInfo.text
                        color: AppTheme.onArtwork
                        font: AppTheme.bodyLarge
                        Accessible.ignored: true
                    }
                }
                background: Rectangle {
                    color: moreInfo.down ? AppTheme.pressedOverlay
                                         : moreInfo.hovered ? AppTheme.hoverOverlay : "transparent"
                    border.width: moreInfo.visualFocus ? 2 : 0
                    border.color: AppTheme.onSurface
                }
            }
        }
    }

    // "Report": a text that starts empty each time, "Cancel" and "Submit".
    Drawer {
        id: reportSheet
        objectName: "reportDrawer"
        edge: Qt.BottomEdge
        dragMargin: 0
        width: page.hostWindow ? page.hostWindow.width : page.width
        modal: true
        topPadding: 6
        bottomPadding: 24
        leftPadding: 0
        rightPadding: 0
        T.Overlay.modal: Rectangle { color: AppTheme.sheetDim }
        onAboutToShow: reportField.text = ""
        onOpened: reportField.forceActiveFocus()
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

        FontMetrics {
            id: reportMetrics
            font: AppTheme.bodyLarge
        }

        Column {
            id: reportColumn
            objectName: "reportSheet"
            // At most 640 wide, centred on wide windows.
            readonly property real contentWidth: Math.min(parent.width - 48, 640)
            width: parent.width
            spacing: 14

            SheetHandle {}
            KLabel {
                objectName: "reportHeading"
                x: (parent.width - width) / 2
                width: reportColumn.contentWidth
                text: "Report an issue"
                color: AppTheme.onArtwork
                font: AppTheme.titleLarge
                Accessible.role: Accessible.Heading
            }
            ScrollView {
                id: reportScroll
                x: (parent.width - width) / 2
                width: reportColumn.contentWidth
                // Grows with the text up to four lines, then scrolls.
                height: Math.min(reportField.implicitHeight,
                                 4 * reportMetrics.height + reportField.topPadding
                                 + reportField.bottomPadding)
                background: Rectangle {
                    radius: AppTheme.textFieldRadius
                    color: AppTheme.textFieldFillOnCard
                    border.width: reportField.activeFocus ? 1 : 0
                    border.color: AppTheme.primary
                }
                TextArea {
                    id: reportField
                    objectName: "reportText"
                    textFormat: TextEdit.PlainText
                    wrapMode: TextEdit.Wrap
                    placeholderText: "Describe the issue..."
                    placeholderTextColor: AppTheme.mutedText
                    color: AppTheme.onSurface
                    selectionColor: AppTheme.textSelection
                    selectedTextColor: AppTheme.onSurface
                    font: AppTheme.bodyLarge
                    leftPadding: AppTheme.textFieldPaddingHorizontal
                    rightPadding: AppTheme.textFieldPaddingHorizontal
                    topPadding: AppTheme.textFieldPaddingVertical
                    bottomPadding: AppTheme.textFieldPaddingVertical
                    background: null
                    Accessible.name: placeholderText
                    Accessible.description: placeholderText
                }
            }
            Row {
                x: (parent.width - width) / 2
                width: reportColumn.contentWidth
                spacing: 12
                KOutlinedButton {
                    objectName: "reportCancel"
                    width: (parent.width - parent.spacing) / 2
                    text: "Cancel"
                    onClicked: reportSheet.close()
                }
                KButton {
                    objectName: "reportSubmit"
                    width: (parent.width - parent.spacing) / 2
                    text: "Submit"
                    onClicked: controller.submitReport(reportField.text)
                }
            }
        }
    }
}
