import QtQuick
import QtQuick.Controls
import Kivelo

// Every title that counts as recently added, newest first. Asked for again
// each time the page is shown anew.
Item {
    id: page
    required property SharedMovieRepository repository
    property bool shown: false

    readonly property int sideMargin: AppTheme.space300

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

    KLabel {
        objectName: "updatesMessage"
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
        objectName: "updatesList"
        anchors.fill: parent
        anchors.leftMargin: page.sideMargin
        anchors.rightMargin: page.sideMargin
        topMargin: AppTheme.space250
        bottomMargin: AppTheme.space250
        spacing: AppTheme.space150
        clip: true
        visible: controller.message === ""
        model: controller.titles
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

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
