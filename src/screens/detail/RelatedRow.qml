import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// Titles related by genre, each a poster and its name that opens the title's
// own page; the heading alone when there are none.
TitledCard {
    id: relatedCard
    required property DetailScreenController controller

    objectName: "relatedCard"
    heading: qsTr("Related")

    LoadingBand {
        height: 160
        visible: relatedCard.controller.relatedLoading
    }
    KHorizontalListView {
        objectName: "relatedRow"
        visible: !relatedCard.controller.relatedLoading && count > 0
        width: parent.width
        height: 210
        spacing: AppTheme.space175
        clip: true
        model: relatedCard.controller.related
        delegate: AbstractButton {
            id: related
            required property int index
            required property string name
            required property string posterUrl
            required property bool recentlyAdded

            objectName: "relatedTile"
            width: 120
            height: 210
            hoverEnabled: true
            focusPolicy: Qt.TabFocus
            Accessible.role: Accessible.Button
            Accessible.name: name
            onClicked: relatedCard.controller.openRelated(related.index)
            background: null
            contentItem: Column {
                spacing: AppTheme.space100
                CoverImage {
                    objectName: "relatedPoster"
                    width: 120
                    height: 180
                    radius: AppTheme.radiusXl
                    source: related.posterUrl
                    RecentlyAddedBadge {
                        objectName: "relatedRibbon"
                        visible: related.recentlyAdded
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                    }
                    PressableSurface {
                        anchors.fill: parent
                        target: related
                        radius: AppTheme.radiusXl
                    }
                }
                KLabel {
                    width: parent.width
                    text: related.name
                    color: AppTheme.onArtwork
                    font: AppTheme.bodySmall
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }
        }
    }
}
