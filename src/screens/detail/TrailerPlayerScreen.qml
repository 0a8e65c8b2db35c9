import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// Hands the trailer to the browser: a card with the one button that opens
// it. The screen stays open afterwards. Inputs: `trailerId` and `title`.
Page {
    id: page
    objectName: "trailerPlayerScreen"
    property string trailerId

    Accessible.name: title
    function firstControl() { return openButton }
    background: Rectangle { color: AppTheme.screenBackground }

    TrailerPlayerScreenController {
        id: controller
        objectName: "trailerController"
        trailerId: page.trailerId
        title: page.title
    }

    header: ScreenHeader {
        divider: false
        KLabel {
            objectName: "trailerTitle"
            Layout.fillWidth: true
            text: page.title
            color: AppTheme.appBarForeground
            font: AppTheme.titleLarge
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.role: Accessible.Heading
        }
    }

    KCard {
        objectName: "trailerCard"
        anchors.centerIn: parent
        width: Math.min(520, parent.width - 48)
        padding: AppTheme.space350
        Accessible.role: Accessible.Grouping
        Accessible.name: qsTr("Watch Trailer")

        Column {
            width: parent.width
            spacing: AppTheme.space175

            VectorIcon {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 72
                height: 72
                name: "play_circle"
                strokeWidth: 1.6
                color: AppTheme.primary
            }
            KLabel {
                objectName: "trailerHeading"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: qsTr("Watch Trailer")
                color: AppTheme.onSurface
                font: AppTheme.titleLarge
                Accessible.role: Accessible.Heading
            }
            KLabel {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: qsTr("We will open the trailer in your default browser.")
                color: AppTheme.onBackgroundSoft
                font: AppTheme.bodyMedium
            }
            Item {
                width: parent.width
                height: 8
            }
            KButton {
                id: openButton
                objectName: "openTrailer"
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Open Trailer")
                onClicked: controller.openTrailer()
            }
        }
    }
}
