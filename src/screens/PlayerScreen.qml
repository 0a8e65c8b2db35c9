import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// The player: the video filling the page, a back control and the title over
// it. Inputs: `title`, `streamUrl`, `historyKey`, `showKey`, `seasonNumber`
// and `episodeNumber`; the progress keeping and the controls follow later.
Page {
    id: page
    objectName: "playerScreen"
    property string streamUrl
    property string historyKey
    property string showKey
    property int seasonNumber: 0
    property int episodeNumber: 0

    Accessible.name: title
    background: Rectangle { color: AppTheme.detailBackground }

    MpvVideoItem {
        id: video
        objectName: "playerVideo"
        anchors.fill: parent
        visible: page.streamUrl !== ""
        Component.onCompleted: {
            if (page.streamUrl !== "")
                open(page.streamUrl)
        }
    }

    KLabel {
        objectName: "playerMessage"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 48)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: page.streamUrl === ""
        text: "Missing stream URL."
        color: AppTheme.onArtwork
        font: AppTheme.bodyLarge
    }

    Rectangle {
        objectName: "playerTopBar"
        anchors.left: parent.left
        anchors.right: parent.right
        height: 64
        color: AppTheme.playerOverlay
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 24
            spacing: 12
            KIconButton {
                objectName: "backButton"
                iconName: "arrow_back"
                tip: "Back"
                iconColor: AppTheme.onArtwork
                onClicked: Navigator.pop()
            }
            KLabel {
                objectName: "playerTitle"
                Layout.fillWidth: true
                text: page.title
                color: AppTheme.onArtwork
                font: AppTheme.titleLarge
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
    }
}
