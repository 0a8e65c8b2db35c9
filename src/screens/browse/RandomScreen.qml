import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// Ten titles drawn at random from the whole catalogue; "Refresh" draws ten
// others. The draw is seeded, so the same catalogue shows the same ten until
// "Refresh" is pressed.
Item {
    id: page
    required property SharedMovieRepository repository
    property bool shown: false

    // Cards are at most this wide and exactly this high; the grid fits as
    // many columns as that width allows and widens the cards to fill a row.
    readonly property int cardMaxWidth: 280
    readonly property int cardHeight: 330
    readonly property int cardSpacing: AppTheme.space200
    readonly property int sideMargin: AppTheme.space300

    RandomScreenController {
        id: controller
        objectName: "randomController"
        repository: page.repository
        shown: page.shown
    }

    KSpinner {
        anchors.centerIn: parent
        visible: controller.loading
    }

    PageMessage {
        objectName: "randomMessage"
        width: Math.min(implicitWidth, parent.width - 2 * page.sideMargin)
        visible: controller.errorText !== ""
        text: controller.errorText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
    }

    GridView {
        id: grid
        objectName: "randomGrid"
        anchors.fill: parent
        anchors.leftMargin: page.sideMargin
        // Each cell carries the spacing on its right; the last one's falls
        // into the margin.
        anchors.rightMargin: page.sideMargin - page.cardSpacing
        visible: controller.ready
        clip: true
        // The page can always be dragged, even when everything fits.
        flickableDirection: Flickable.VerticalFlick
        bottomMargin: page.sideMargin
        model: controller.picks

        readonly property real usableWidth: width - page.cardSpacing
        // Enough columns that no card grows past its largest width.
        readonly property int columns:
            Math.max(1, Math.ceil(width / (page.cardMaxWidth + page.cardSpacing)))
        cellWidth: width / columns
        cellHeight: page.cardHeight + page.cardSpacing

        ScrollBar.vertical: ScrollBar {}
        // The arrows move the focus between the cards; Enter opens one.
        Keys.onPressed: (event) => { event.accepted = CardKeys.handle(grid, event.key) }

        header: Item {
            width: grid.usableWidth
            implicitHeight: headerRow.implicitHeight + AppTheme.space300 + AppTheme.space250

            RowLayout {
                id: headerRow
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: parent.top
                anchors.topMargin: AppTheme.space300
                spacing: AppTheme.space200

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: AppTheme.space075
                    KLabel {
                        objectName: "randomTitle"
                        Layout.fillWidth: true
                        text: qsTr("Random")
                        color: AppTheme.onSurface
                        font: AppTheme.pageHeaderFont
                        Accessible.role: Accessible.Heading
                        Accessible.name: text
                    }
                    KLabel {
                        objectName: "randomSubtitle"
                        Layout.fillWidth: true
                        text: qsTr("A fresh mix of 10 random movies and TV shows every time you refresh.")
                        color: AppTheme.mutedText
                        font: AppTheme.bodyMedium
                        wrapMode: Text.Wrap
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }

                KButton {
                    id: refreshButton
                    objectName: "refreshButton"
                    Layout.alignment: Qt.AlignVCenter
                    text: qsTr("Refresh")
                    onClicked: controller._refreshSelection()
                    contentItem: RowLayout {
                        spacing: AppTheme.space100
                        VectorIcon {
                            Layout.preferredWidth: AppTheme.iconS
                            Layout.preferredHeight: AppTheme.iconS
                            name: "refresh"
                            color: refreshButton.foreground
                        }
                        KLabel {
                            text: refreshButton.text
                            font: refreshButton.font
                            color: refreshButton.foreground
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }

        delegate: Item {
            id: cell
            required property int index
            required property string name
            required property string posterUrl
            required property string kind
            required property string facts
            required property bool recentlyAdded
            required property string details

            width: grid.cellWidth
            height: grid.cellHeight

            RandomCard {
                x: 0
                y: 0
                width: cell.width - page.cardSpacing
                height: page.cardHeight
                index: cell.index
                name: cell.name
                posterUrl: cell.posterUrl
                kind: cell.kind
                facts: cell.facts
                recentlyAdded: cell.recentlyAdded
                details: cell.details
                onClicked: controller.open(index)
            }
        }
    }
}
