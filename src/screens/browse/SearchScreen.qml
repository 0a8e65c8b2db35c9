import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// Finds titles by name in the list handed over (`movies`) as the user types,
// and keeps the recent searches: Enter or a recent chip confirms a search.
Page {
    id: page
    objectName: "searchScreen"
    title: qsTr("Search")
    property MovieListHandle movies
    Accessible.name: title
    background: Rectangle { color: AppTheme.screenBackground }
    function openSearch() { field.forceActiveFocus() }
    // The field takes the focus when the screen opens; back from a title's
    // page, the result that opened it has it again.
    function firstControl() { return field }

    SearchScreenController {
        id: controller
        objectName: "searchController"
        movies: page.movies
    }

    Component.onCompleted: controller.start()

    header: ScreenHeader {
        KSearchField {
            id: field
            objectName: "searchField"
            Layout.fillWidth: true
            dense: true
            hint: qsTr("Search movies or shows")
            showClear: !controller.queryBlank
            onTextChanged: controller.setQuery(text)
            onAccepted: controller.runSearch(text)
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: AppTheme.space250
        anchors.rightMargin: AppTheme.space250
        anchors.topMargin: AppTheme.space175
        spacing: AppTheme.space150

        // Recent searches: no space at all while there is none to show.
        ColumnLayout {
            objectName: "recentSearches"
            visible: controller.recentSearches.length > 0
            Layout.fillWidth: true
            spacing: AppTheme.space100

            RowLayout {
                Layout.fillWidth: true
                KLabel {
                    objectName: "recentHeading"
                    Layout.fillWidth: true
                    text: qsTr("Recent searches")
                    color: AppTheme.onSurface
                    font: AppTheme.titleSmall
                }
                KTextButton {
                    objectName: "clearRecentButton"
                    text: qsTr("Clear")
                    onClicked: controller.clearRecentSearches()
                }
            }
            Flow {
                Layout.fillWidth: true
                spacing: AppTheme.space100
                Repeater {
                    model: controller.recentSearches
                    KChip {
                        required property string modelData
                        objectName: "recentChip"
                        text: modelData
                        onClicked: {
                            field.text = modelData
                            field.cursorPosition = field.length
                            field.forceActiveFocus()
                            controller.runSearch(modelData)
                        }
                    }
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            PageMessage {
                objectName: "searchMessage"
                visible: text !== ""
                text: controller.message
                color: AppTheme.mutedText
            }

            KSpinner {
                objectName: "searchPending"
                anchors.centerIn: parent
                visible: controller.searching
            }

            ListView {
                id: list
                objectName: "searchResults"
                anchors.fill: parent
                visible: controller.message === "" && !controller.searching
                clip: true
                spacing: AppTheme.space125
                bottomMargin: AppTheme.space225
                boundsBehavior: Flickable.StopAtBounds
                model: controller.results
                ScrollBar.vertical: ScrollBar {}

                delegate: AbstractButton {
                    id: tile
                    required property int index
                    required property string name
                    required property string facts
                    required property string posterUrl
                    required property bool recentlyAdded

                    width: ListView.view.width - 12
                    height: 92
                    hoverEnabled: true
                    focusPolicy: Qt.StrongFocus
                    Accessible.role: Accessible.Button
                    Accessible.name: name
                    Accessible.description: facts
                    onClicked: controller.openResult(index)

                    // Fades in while rising 12 units into place, later tiles
                    // more slowly.
                    opacity: 0
                    transform: Translate { id: rise; y: 12 }
                    ParallelAnimation {
                        id: entry
                        readonly property int duration: 240 + 30 * tile.index
                        NumberAnimation { target: tile; property: "opacity"; to: 1; duration: entry.duration }
                        NumberAnimation { target: rise; property: "y"; to: 0; duration: entry.duration }
                    }
                    Component.onCompleted: entry.start()

                    background: PressableSurface {
                        target: tile
                        radius: AppTheme.resultTileRadius
                        fill: AppTheme.surface
                    }

                    contentItem: RowLayout {
                        spacing: AppTheme.space175
                        Item {
                            Layout.leftMargin: AppTheme.space125
                            Layout.preferredWidth: 56
                            Layout.preferredHeight: 72
                            RoundedClip {
                                anchors.fill: parent
                                radius: AppTheme.radiusM
                                ArtworkImage {
                                    objectName: "resultPoster"
                                    anchors.fill: parent
                                    source: tile.posterUrl
                                }
                                RecentlyAddedBadge {
                                    objectName: "resultRibbon"
                                    visible: tile.recentlyAdded
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    anchors.bottom: parent.bottom
                                }
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: AppTheme.space050
                            KLabel {
                                objectName: "resultName"
                                Layout.fillWidth: true
                                text: tile.name
                                color: AppTheme.onSurface
                                font: AppTheme.titleMedium
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                Accessible.ignored: true
                            }
                            KLabel {
                                objectName: "resultFacts"
                                Layout.fillWidth: true
                                text: tile.facts
                                color: AppTheme.mutedText
                                font: AppTheme.bodySmall
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                Accessible.ignored: true
                            }
                        }
                        VectorIcon {
                            Layout.rightMargin: AppTheme.space150
                            Layout.preferredWidth: AppTheme.iconL
                            Layout.preferredHeight: AppTheme.iconL
                            name: "chevron_right"
                            color: AppTheme.resultChevron
                        }
                    }
                }
            }
        }
    }
}
