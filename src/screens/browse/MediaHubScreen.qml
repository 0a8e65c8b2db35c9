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

    KSpinner {
        objectName: "hubProgress"
        anchors.centerIn: parent
        visible: controller.loading
    }

    PageMessage {
        objectName: "hubMessage"
        width: Math.min(implicitWidth, parent.width - 2 * AppTheme.space250)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: controller.message !== ""
        text: controller.message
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
                height: AppTheme.space150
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
                x: AppTheme.space175
                width: parent.width - 2 * AppTheme.space175
                height: 365
                model: controller.featured
                onOpen: (index) => controller.featured.open(index)
            }

            Column {
                width: parent.width
                topPadding: AppTheme.space275
                spacing: AppTheme.space275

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
