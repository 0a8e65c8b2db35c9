import QtQuick
import QtQuick.Layouts
import Kivelo

// The user's favourites, newest first, each with its stored poster and texts
// and, from the catalogue, its rating and description. Read again each time
// the page is shown anew.
Item {
    id: page
    required property SharedMovieRepository repository
    property bool shown: false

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

    PageMessage {
        objectName: "favoritesMessage"
        visible: !controller.busy && controller.message !== ""
        text: controller.message
    }

    PosterList {
        objectName: "favoritesList"
        visible: controller.message === ""
        model: controller.favorites

        delegate: PosterListRow {
            id: favorite
            required property int index
            required title
            required posterUrl
            required property string yearGenres
            required property string durationLine
            required ratingText
            required property bool hasRating
            required property string description
            required property bool hasDescription
            required property bool recentlyAdded
            required property string details

            objectName: "favoriteRow"
            width: ListView.view.width
            Accessible.name: title
            Accessible.description: details
            onClicked: controller.open(index)

            posterName: "favoritePoster"
            posterWidth: 110
            posterHeight: 150
            ribbonShown: recentlyAdded
            titleName: "favoriteTitle"
            factsName: "favoriteYearGenres"
            facts: yearGenres
            moreFactsName: "favoriteDurationLine"
            moreFacts: durationLine
            ratingLineName: "favoriteRatingLine"
            ratingName: "favoriteRating"
            ratingShown: hasRating

            KLabel {
                objectName: "favoriteDescription"
                Layout.fillWidth: true
                visible: favorite.hasDescription
                text: favorite.description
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
