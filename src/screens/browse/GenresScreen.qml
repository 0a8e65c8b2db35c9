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

    PageMessage {
        objectName: "genresMessage"
        visible: controller.empty
        text: qsTr("No genres available.")
        color: AppTheme.mutedText
    }

    ColumnLayout {
        objectName: "genresContent"
        anchors.fill: parent
        visible: controller.loaded && !controller.empty
        spacing: 0

        ColumnLayout {
            Layout.fillWidth: true
            Layout.leftMargin: AppTheme.space300
            Layout.rightMargin: AppTheme.space300
            Layout.topMargin: AppTheme.space275
            Layout.bottomMargin: AppTheme.space200
            spacing: AppTheme.space075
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
                Layout.topMargin: AppTheme.space125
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
            Layout.leftMargin: AppTheme.space300
            Layout.rightMargin: AppTheme.space300 - spacing
            topMargin: AppTheme.space075
            bottomMargin: AppTheme.space300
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
