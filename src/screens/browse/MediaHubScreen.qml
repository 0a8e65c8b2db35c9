import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The sectioned browse page: an introduction (or a spacer), the featured
// carousel, "Continue Watching" and the titled rows, top to bottom in one
// scrolling column. Which titles go where is decided by the controller.
Item {
    id: page
    required property SharedMovieRepository repository
    property bool shown: false
    property int mode: MediaHubMode.All

    MediaHubScreenController {
        id: controller
        objectName: "mediaHubController"
        repository: page.repository
        mode: page.mode
        shown: page.shown
    }

    // A small translucent dark button with a white chevron, over one edge of
    // a row.
    component ArrowButton: KIconButton {
        implicitWidth: 36
        implicitHeight: 36
        focusPolicy: Qt.TabFocus
        showTip: false
        iconColor: AppTheme.arrowButtonIcon
        fill: AppTheme.arrowButtonFill
        hoverFill: AppTheme.arrowButtonHoverFill
        pressedFill: AppTheme.arrowButtonHoverFill
        radius: 10
    }

    // A titled row of cards with an arrow over each edge. With no titles it
    // takes no space, its title included.
    component SectionCarousel: Column {
        id: section
        property HubRowModel row
        readonly property alias list: cards

        objectName: "_SectionCarousel"
        visible: row !== null && row.count > 0
        spacing: 10
        Accessible.role: Accessible.Grouping
        Accessible.name: row ? row.title : ""

        // Moves the row by `delta`, within its ends, over 320 ms; nothing
        // while the row is not laid out yet.
        function scrollBy(delta) {
            if (!cards.visible || cards.width <= 0 || cards.count === 0)
                return
            const first = cards.originX - cards.leftMargin
            const last = Math.max(first, cards.originX + cards.contentWidth + cards.rightMargin
                                  - cards.width)
            const target = Math.max(first, Math.min(last, cards.contentX + delta))
            scroller.stop()
            scroller.from = cards.contentX
            scroller.to = target
            scroller.start()
        }

        NumberAnimation {
            id: scroller
            target: cards
            property: "contentX"
            duration: 320
            easing.type: Easing.OutCubic
        }

        SectionHeader {
            objectName: "sectionTitle"
            x: 20
            width: section.width - 40
            title: section.row ? section.row.title : ""
        }
        Item {
            width: section.width
            height: 148

            KHorizontalListView {
                id: cards
                objectName: "sectionCards"
                anchors.fill: parent
                leftMargin: 20
                rightMargin: 20
                spacing: 14
                clip: true
                model: section.row
                delegate: MovieCard {
                    required property int index
                    required name
                    required bannerUrl
                    required recentlyAdded
                    y: (ListView.view.height - height) / 2
                    width: 164
                    height: 132
                    onClicked: section.row.open(index)
                }
            }
            ArrowButton {
                objectName: "_ArrowButtonLeft"
                anchors.left: parent.left
                anchors.leftMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: -14
                iconName: "chevron_left"
                text: qsTr("Scroll left")
                onClicked: section.scrollBy(-380)
            }
            ArrowButton {
                objectName: "_ArrowButtonRight"
                anchors.right: parent.right
                anchors.rightMargin: 6
                anchors.verticalCenter: parent.verticalCenter
                anchors.verticalCenterOffset: -14
                iconName: "chevron_right"
                text: qsTr("Scroll right")
                onClicked: section.scrollBy(380)
            }
        }
    }

    // "Top 10 Picks": every card in front of its large rank numeral, no arrows.
    component RankedRow: Column {
        id: ranked
        property HubRowModel row
        readonly property alias list: items

        objectName: "_RankedRow"
        visible: row !== null && row.count > 0
        spacing: 10
        Accessible.role: Accessible.Grouping
        Accessible.name: row ? row.title : ""

        SectionHeader {
            objectName: "sectionTitle"
            x: 20
            width: ranked.width - 40
            title: ranked.row ? ranked.row.title : ""
        }
        KHorizontalListView {
            id: items
            objectName: "sectionCards"
            width: ranked.width
            height: 170
            leftMargin: 20
            rightMargin: 20
            spacing: 10
            clip: true
            model: ranked.row
            delegate: Item {
                id: rankedItem
                required property int index
                required property string name
                required property string bannerUrl
                required property bool recentlyAdded
                required property string rank
                width: 56 + 164
                height: 170

                KLabel {
                    objectName: "rankNumeral"
                    x: 0
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: -14
                    text: rankedItem.rank
                    font: AppTheme.rankNumeralFont
                    color: AppTheme.rankNumeral
                    Accessible.ignored: true
                }
                MovieCard {
                    x: 56
                    y: (parent.height - height) / 2
                    width: 164
                    height: 132
                    name: rankedItem.name
                    bannerUrl: rankedItem.bannerUrl
                    recentlyAdded: rankedItem.recentlyAdded
                    // The numeral drawn behind the card.
                    Accessible.description: qsTr("Rank %1").arg(rankedItem.rank)
                    onClicked: ranked.row.open(rankedItem.index)
                }
            }
        }
    }

    // The movies and TV pages' introduction.
    component PageIntro: Column {
        property string title
        property string subtitle

        objectName: "_PageIntro"
        topPadding: 18
        bottomPadding: 8
        leftPadding: 20
        rightPadding: 20
        spacing: 6

        KLabel {
            objectName: "introTitle"
            width: parent.width - 40
            text: parent.title
            color: AppTheme.onBackground
            font: AppTheme.hubIntroTitleFont
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
        KLabel {
            objectName: "introSubtitle"
            width: parent.width - 40
            text: parent.subtitle
            color: AppTheme.hubLightText
            font: AppTheme.hubIntroSubtitleFont
            wrapMode: Text.Wrap
        }
    }

    KSpinner {
        objectName: "hubProgress"
        anchors.centerIn: parent
        visible: controller.loading
    }

    KLabel {
        objectName: "hubMessage"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 40)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: controller.message !== ""
        text: controller.message
        color: AppTheme.onSurface
        font: AppTheme.bodyLarge
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    Flickable {
        id: sections
        objectName: "hubSections"
        anchors.fill: parent
        visible: controller.hasSections
        clip: true
        contentWidth: width
        contentHeight: column.height + 18
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: sections.width

            // A spacer on the home page, the introduction on the others.
            Item {
                objectName: "hubSpacer"
                width: parent.width
                height: 12
                visible: page.mode === MediaHubMode.All
            }
            PageIntro {
                width: parent.width
                visible: page.mode !== MediaHubMode.All
                title: controller.introTitle
                subtitle: controller.introSubtitle
            }

            HeroCarousel {
                objectName: "heroCarousel"
                x: 14
                width: parent.width - 28
                height: 365
                model: controller.featured
                onOpen: (index) => controller.featured.open(index)
            }

            Column {
                width: parent.width
                topPadding: 22
                spacing: 22

                Repeater {
                    model: controller.rows
                    delegate: Loader {
                        id: rowLoader
                        required property var modelData
                        width: column.width
                        // Invisible rows take no space in the column.
                        visible: modelData.count > 0
                        sourceComponent: modelData.ranked ? rankedRow : sectionRow
                        Binding {
                            target: rowLoader.item
                            property: "row"
                            value: rowLoader.modelData
                            when: rowLoader.item !== null
                        }
                    }
                }
            }
        }
    }

    Component {
        id: sectionRow
        SectionCarousel {}
    }
    Component {
        id: rankedRow
        RankedRow {}
    }
}
