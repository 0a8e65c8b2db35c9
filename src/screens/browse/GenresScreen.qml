import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// The "Genres" page: one tile per genre with three sample posters and its
// number of titles, narrowed by a genre search; a tile opens its category.
Item {
    id: page
    required property SharedMovieRepository repository
    property bool shown: false

    GenresScreenController {
        id: controller
        objectName: "genresController"
        repository: page.repository
        shown: page.shown
    }

    KSpinner {
        objectName: "genresSpinner"
        anchors.centerIn: parent
        visible: !controller.loaded
    }

    KLabel {
        objectName: "genresMessage"
        anchors.centerIn: parent
        visible: controller.empty
        text: qsTr("No genres available.")
        color: AppTheme.mutedText
        font: AppTheme.bodyLarge
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    // One tile: three picture columns, a shade, the genre's name and count.
    component GenreTile: AbstractButton {
        id: tile
        required property int index
        required property string name
        required property string countText
        required property var previews

        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        Accessible.role: Accessible.Button
        Accessible.name: name
        Accessible.description: countText
        scale: hovered ? 1.02 : 1.0
        z: hovered ? 1 : 0
        Behavior on scale { NumberAnimation { duration: 160 } }

        background: Item {
            KShadow {
                anchors.fill: parent
                radius: AppTheme.genreTileRadius
                elevation: tile.hovered ? 10 : 3
            }
            Rectangle {
                anchors.fill: parent
                radius: AppTheme.genreTileRadius
                color: AppTheme.surface
            }
        }

        contentItem: Item {
            RoundedClip {
                anchors.fill: parent
                radius: AppTheme.genreTileRadius

                Row {
                    anchors.fill: parent
                    Repeater {
                        model: tile.previews
                        Item {
                            required property var modelData
                            width: parent.width / 3
                            height: parent.height
                            Rectangle {
                                anchors.fill: parent
                                color: AppTheme.genreTileEmptyColumn
                            }
                            ArtworkImage {
                                objectName: "genrePreview"
                                anchors.fill: parent
                                visible: modelData.present
                                source: modelData.posterUrl
                            }
                        }
                    }
                }
                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: "transparent" }
                        GradientStop { position: 0.45; color: Qt.rgba(0, 0, 0, 0.25) }
                        GradientStop { position: 1.0; color: AppTheme.genreTileShade }
                    }
                }
            }

            ColumnLayout {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                anchors.margins: 16
                spacing: 2
                KLabel {
                    objectName: "genreName"
                    Layout.fillWidth: true
                    text: tile.name
                    color: AppTheme.onBackground
                    font: AppTheme.genreTileNameFont
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                KLabel {
                    objectName: "genreCount"
                    Layout.fillWidth: true
                    text: tile.countText
                    color: AppTheme.onBackgroundSoft
                    font: AppTheme.bodyMedium
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }

            Rectangle {
                objectName: "genreHoverMark"
                visible: tile.hovered
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 12
                width: 36
                height: 36
                radius: width / 2
                color: AppTheme.primary
                VectorIcon {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    name: "arrow_forward"
                    color: AppTheme.onPrimary
                }
            }

            // The outline: the accent while hovered, the focus ring on keys.
            Rectangle {
                anchors.fill: parent
                radius: AppTheme.genreTileRadius
                color: "transparent"
                border.width: tile.visualFocus ? 2 : 1
                border.color: tile.visualFocus ? AppTheme.onSurface
                                               : tile.hovered ? AppTheme.primary : AppTheme.cardBorder
            }
        }
    }

    ColumnLayout {
        objectName: "genresContent"
        anchors.fill: parent
        visible: controller.loaded && !controller.empty
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 22
            Layout.bottomMargin: 16
            spacing: 6
            KLabel {
                objectName: "genresHeading"
                text: qsTr("Browse Genres")
                color: AppTheme.onSurface
                font: AppTheme.pageHeaderFont
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
            KLabel {
                objectName: "genresSubheading"
                text: qsTr("Find movies and shows by genre.")
                color: AppTheme.mutedText
                font: AppTheme.bodyMedium
            }
            KSearchField {
                id: field
                objectName: "genreSearchField"
                Layout.topMargin: 10
                Layout.fillWidth: true
                Layout.maximumWidth: 520
                searchIcon: true
                hint: qsTr("Search genres")
                showClear: !controller.queryBlank
                onTextChanged: controller.query = text
            }
        }

        GridView {
            id: grid
            objectName: "genresGrid"
            readonly property real spacing: AppTheme.browseGridSpacing
            // The content's own width; the grid reaches one spacing further
            // so that every cell holds its tile and the gap after it.
            readonly property real available: width - spacing
            readonly property int columns: BrowseGrid.columnCount(
                available, BrowseGrid.genreTileMaxWidth(available), spacing)
            readonly property real tileWidth: BrowseGrid.tileWidth(available, columns, spacing)

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24 - spacing
            topMargin: 6
            bottomMargin: 24
            clip: true
            cellWidth: width / columns
            cellHeight: tileWidth / 1.32 + spacing
            boundsBehavior: Flickable.StopAtBounds
            model: controller.entries
            // The arrows move the focus between the tiles; Enter opens one.
            Keys.onPressed: (event) => { event.accepted = CardKeys.handle(grid, event.key) }
            ScrollBar.vertical: ScrollBar {}

            delegate: GenreTile {
                width: grid.tileWidth
                height: grid.cellHeight - grid.spacing
                onClicked: controller.openEntry(index)
            }
        }
    }
}
