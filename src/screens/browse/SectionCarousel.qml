import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A titled row of cards with an arrow over each edge.
HubSection {
    id: section
    objectName: "_SectionCarousel"

    Item {
        width: section.width
        height: 148

        KHorizontalListView {
            id: cards
            objectName: "sectionCards"
            anchors.fill: parent
            leftMargin: AppTheme.space250
            rightMargin: AppTheme.space250
            spacing: AppTheme.space175
            clip: true
            model: section.row
            delegate: MovieCard {
                required property int index
                required name
                required bannerUrl
                required recentlyAdded
                y: (ListView.view.height - height) / 2
                width: 164
                height: 132
                onClicked: section.row.open(index)
            }
        }
        ArrowButton {
            objectName: "_ArrowButtonLeft"
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space075
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -14
            iconName: "chevron_left"
            text: qsTr("Scroll left")
            onClicked: cards.scrollPage(-1)
        }
        ArrowButton {
            objectName: "_ArrowButtonRight"
            anchors.right: parent.right
            anchors.rightMargin: AppTheme.space075
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -14
            iconName: "chevron_right"
            text: qsTr("Scroll right")
            onClicked: cards.scrollPage(1)
        }
    }
}
