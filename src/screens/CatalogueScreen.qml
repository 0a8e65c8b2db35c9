import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

Page {
    id: page
    objectName: "catalogueScreen"
    title: "Catalogue"
    background: Rectangle { color: AppTheme.screenBackground }

    property alias repository: controller.repository
    readonly property alias movies: controller.movies
    /// The catalogue arrived and is shown.
    signal loaded()
    /// The user chose the title in this row.
    signal openTitle(int row)

    CatalogueScreenController {
        id: controller
        onLoaded: page.loaded()
        Component.onCompleted: reload()
    }

    header: Label {
        text: page.title + (controller.movies.count > 0 ? "  ·  " + controller.movies.count : "")
        color: AppTheme.onSurface
        font.pixelSize: 26
        font.bold: true
        padding: 20
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: controller.loading
        visible: running
    }

    Label {
        objectName: "catalogueMessage"
        anchors.centerIn: parent
        visible: !controller.loading && controller.errorText !== ""
        text: controller.errorText
        color: AppTheme.onSurface
        font.pixelSize: 16
    }

    ListView {
        id: list
        objectName: "catalogueList"
        anchors.fill: parent
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        clip: true
        spacing: 8
        model: controller.movies
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: ItemDelegate {
            id: row
            required property int index
            required property string name
            required property string year
            required property string info
            required property bool isTv
            required property string movieType
            required property string posterUrl
            required property real rating
            required property string keyId
            required property var createdAt

            width: ListView.view.width - 12
            height: 96
            Accessible.name: name
            onClicked: page.openTitle(index)
            background: Rectangle {
                radius: 12
                color: row.hovered ? AppTheme.surfaceContainerHighest : AppTheme.surface
            }

            contentItem: RowLayout {
                spacing: 14
                Image {
                    Layout.preferredWidth: 54
                    Layout.preferredHeight: 80
                    source: row.posterUrl
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    sourceSize.width: 108
                }
                RecentlyAddedBadge {
                    // Kept in the layout either way so names line up.
                    opacity: RecentlyAddedRule.isRecentlyAdded(row.createdAt, row.keyId) ? 1 : 0
                    Layout.preferredWidth: 110
                    cornerRadius: 6
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        text: row.name
                        color: AppTheme.onSurface
                        font.pixelSize: 17
                        font.bold: true
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                    Label {
                        text: [row.year, row.isTv ? qsTr("TV Show") : qsTr("Movie"), row.movieType]
                              .filter(s => s !== "").join("  ·  ")
                        color: AppTheme.mutedText
                        font.pixelSize: 13
                    }
                    Label {
                        text: row.info
                        color: AppTheme.mutedText
                        font.pixelSize: 13
                        elide: Text.ElideRight
                        Layout.fillWidth: true
                    }
                }
                Label {
                    text: row.rating > 0 ? row.rating.toFixed(1) : ""
                    color: AppTheme.primary
                    font.pixelSize: 16
                    font.bold: true
                }
            }
        }
    }
}
