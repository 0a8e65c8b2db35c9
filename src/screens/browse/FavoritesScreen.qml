import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// The user's favourites, newest first, each with its stored poster and texts
// and, from the catalogue, its rating and description. Read again each time
// the page is shown anew.
Item {
    id: page
    required property SharedMovieRepository repository
    property bool shown: false

    readonly property int sideMargin: 24

    FavoritesScreenController {
        id: controller
        objectName: "favoritesController"
        repository: page.repository
        shown: page.shown
    }

    KSpinner {
        anchors.centerIn: parent
        visible: controller.busy
    }

    KLabel {
        objectName: "favoritesMessage"
        anchors.centerIn: parent
        visible: !controller.busy && controller.message !== ""
        text: controller.message
        color: AppTheme.onSurface
        font: AppTheme.bodyLarge
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ListView {
        id: list
        objectName: "favoritesList"
        anchors.fill: parent
        anchors.leftMargin: page.sideMargin
        anchors.rightMargin: page.sideMargin
        topMargin: 20
        bottomMargin: 20
        spacing: 12
        clip: true
        visible: controller.message === ""
        model: controller.favorites
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: AbstractButton {
            id: row
            required property int index
            required property string title
            required property string posterUrl
            required property string yearGenres
            required property string durationLine
            required property string ratingText
            required property bool hasRating
            required property string description
            required property bool hasDescription
            required property bool recentlyAdded
            required property string details

            objectName: "favoriteRow"
            width: ListView.view.width
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            padding: 12
            Accessible.role: Accessible.Button
            Accessible.name: title
            Accessible.description: details
            onClicked: controller.open(index)

            background: Rectangle {
                radius: AppTheme.listRowRadius
                color: row.down ? AppTheme.pressedShade(AppTheme.surface)
                                : row.hovered ? AppTheme.hoverShade(AppTheme.surface)
                                              : AppTheme.surface
                border.width: row.visualFocus ? 2 : 0
                border.color: AppTheme.onSurface
            }

            contentItem: RowLayout {
                spacing: 16

                RibbonPoster {
                    objectName: "favoritePoster"
                    Layout.preferredWidth: 110
                    Layout.preferredHeight: 150
                    Layout.alignment: Qt.AlignTop
                    source: row.posterUrl
                    radius: AppTheme.listRowRadius
                    ribbonShown: row.recentlyAdded
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 6

                    KLabel {
                        objectName: "favoriteTitle"
                        Layout.fillWidth: true
                        text: row.title
                        color: AppTheme.onSurface
                        font: AppTheme.titleMedium
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    KLabel {
                        objectName: "favoriteYearGenres"
                        Layout.fillWidth: true
                        text: row.yearGenres
                        color: AppTheme.mutedText
                        font: AppTheme.bodySmall
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    KLabel {
                        objectName: "favoriteDurationLine"
                        Layout.fillWidth: true
                        text: row.durationLine
                        color: AppTheme.mutedText
                        font: AppTheme.bodySmall
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    RowLayout {
                        objectName: "favoriteRatingLine"
                        visible: row.hasRating
                        spacing: 6
                        VectorIcon {
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 16
                            name: "star"
                            color: AppTheme.ratingStar
                        }
                        KLabel {
                            objectName: "favoriteRating"
                            text: row.ratingText
                            color: AppTheme.onSurface
                            font: AppTheme.bodySmall
                            Accessible.ignored: true
                        }
                    }
                    KLabel {
                        objectName: "favoriteDescription"
                        Layout.fillWidth: true
                        visible: row.hasDescription
                        text: row.description
                        color: AppTheme.mutedText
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
