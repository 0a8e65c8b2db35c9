import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// A list of titles under a heading (a genre), as a grid of posters that the
// search field in the title bar narrows by name. Inputs: `title` and `movies`.
Page {
    id: page
    objectName: "categoryScreen"
    property MovieListHandle movies
    Accessible.name: title
    background: Rectangle { color: AppTheme.screenBackground }
    // Ctrl+F searches within the category.
    function openSearch() { field.forceActiveFocus() }
    // The first tile takes the focus (the grid until its tiles are made):
    // the titles are what the user came for, the field is for narrowing.
    function firstControl() { return grid.itemAtIndex(0) || grid }

    CategoryScreenController {
        id: controller
        objectName: "categoryController"
        movies: page.movies
    }

    header: ScreenHeader {
        KSearchField {
            id: field
            objectName: "categorySearchField"
            Layout.fillWidth: true
            dense: true
            hint: qsTr("Search in %1").arg(page.title)
            showClear: !controller.queryBlank
            onTextChanged: controller.query = text
        }
    }

    GridView {
        id: grid
        objectName: "categoryGrid"
        readonly property real spacing: AppTheme.browseGridSpacing
        // The content's own width; the grid reaches one spacing further so
        // that every cell holds its tile and the gap after it.
        readonly property real available: width - spacing
        readonly property int columns: BrowseGrid.columnCount(
            available, BrowseGrid.categoryTileMaxWidth(available), spacing)
        readonly property real tileWidth: BrowseGrid.tileWidth(available, columns, spacing)

        anchors.fill: parent
        anchors.leftMargin: AppTheme.space250
        anchors.rightMargin: AppTheme.space250 - spacing
        topMargin: AppTheme.space225
        bottomMargin: AppTheme.space225
        clip: true
        cellWidth: width / columns
        cellHeight: tileWidth / 0.68 + spacing
        boundsBehavior: Flickable.StopAtBounds
        model: controller.tiles
        ScrollBar.vertical: ScrollBar {}
        // The arrows move the focus between the tiles; Enter opens one.
        Keys.onPressed: (event) => { event.accepted = CardKeys.handle(grid, event.key) }

        delegate: AbstractButton {
            id: tile
            required property int index
            required property string name
            required property string year
            required property string posterUrl
            required property string posterTag
            required property bool recentlyAdded

            width: grid.tileWidth
            height: grid.cellHeight - grid.spacing
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.role: Accessible.Button
            Accessible.name: name
            Accessible.description: year
            onClicked: controller.openTile(index)

            // Fades in while growing to its size, later tiles more slowly.
            opacity: 0
            scale: 0.97
            ParallelAnimation {
                id: entry
                readonly property int duration: 180 + 12 * tile.index
                NumberAnimation { target: tile; property: "opacity"; to: 1; duration: entry.duration }
                NumberAnimation { target: tile; property: "scale"; to: 1; duration: entry.duration }
            }
            Component.onCompleted: entry.start()

            contentItem: ColumnLayout {
                spacing: AppTheme.space075
                RoundedClip {
                    objectName: tile.posterTag
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    radius: AppTheme.posterTileRadius
                    ArtworkImage {
                        objectName: "categoryPoster"
                        anchors.fill: parent
                        source: tile.posterUrl
                    }
                    RecentlyAddedBadge {
                        objectName: "categoryRibbon"
                        visible: tile.recentlyAdded
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                    }
                    PressableSurface {
                        anchors.fill: parent
                        target: tile
                        radius: AppTheme.posterTileRadius
                    }
                }
                KLabel {
                    objectName: "categoryTileName"
                    Layout.fillWidth: true
                    text: tile.name
                    color: AppTheme.onSurface
                    font: AppTheme.posterTileNameFont
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                KLabel {
                    objectName: "categoryTileYear"
                    Layout.fillWidth: true
                    text: tile.year
                    color: AppTheme.mutedText
                    font: AppTheme.bodySmall
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
            background: null
        }
    }
}
