import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// "Top 10 Picks": every card in front of its large rank numeral, no arrows.
HubSection {
    id: ranked
    objectName: "_RankedRow"

    KHorizontalListView {
        id: items
        objectName: "sectionCards"
        width: ranked.width
        height: 170
        leftMargin: AppTheme.space250
        rightMargin: AppTheme.space250
        spacing: AppTheme.space125
        clip: true
        model: ranked.row
        delegate: Item {
            id: rankedItem
            required property int index
            required property string name
            required property string bannerUrl
            required property bool recentlyAdded
            required property string rank
            width: 56 + 164
            height: 170

            KLabel {
                objectName: "rankNumeral"
                x: 0
                anchors.bottom: parent.bottom
                anchors.bottomMargin: -14
                text: rankedItem.rank
                font: AppTheme.rankNumeralFont
                color: AppTheme.rankNumeral
                Accessible.ignored: true
            }
            MovieCard {
                x: 56
                y: (parent.height - height) / 2
                width: 164
                height: 132
                name: rankedItem.name
                bannerUrl: rankedItem.bannerUrl
                recentlyAdded: rankedItem.recentlyAdded
                // The numeral drawn behind the card.
                Accessible.description: qsTr("Rank %1").arg(rankedItem.rank)
                onClicked: ranked.row.open(rankedItem.index)
            }
        }
    }
}
