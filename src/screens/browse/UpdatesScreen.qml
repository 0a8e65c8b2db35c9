import QtQuick
import Kivelo

// Every title that counts as recently added, newest first. Asked for again
// each time the page is shown anew.
Item {
    id: page
    required property SharedMovieRepository repository
    property bool shown: false

    UpdatesScreenController {
        id: controller
        objectName: "updatesController"
        repository: page.repository
        shown: page.shown
    }

    KSpinner {
        anchors.centerIn: parent
        visible: controller.busy
    }

    PageMessage {
        objectName: "updatesMessage"
        visible: !controller.busy && controller.message !== ""
        text: controller.message
    }

    PosterList {
        objectName: "updatesList"
        visible: controller.message === ""
        model: controller.titles

        // Updates are recent by definition: the ribbon always shows.
        delegate: PosterListRow {
            required property int index
            required property string name
            required posterUrl
            required facts
            required ratingText
            required property string kind
            required property string details

            objectName: "updatesRow"
            width: ListView.view.width
            Accessible.name: name
            // The lines under the name: year and genres, the starred rating
            // and the kind.
            Accessible.description: details
            onClicked: controller.open(index)

            posterName: "updatesPoster"
            posterWidth: 104
            posterHeight: 140
            ribbonShown: true
            titleName: "updatesName"
            title: name
            factsName: "updatesFacts"
            ratingName: "updatesRating"
            ratingNoteName: "updatesKind"
            ratingNote: kind
        }
    }
}
