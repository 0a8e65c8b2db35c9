import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A titled row of cards with an arrow over each edge. With no titles it
// takes no space, its title included.
Column {
    id: section
    property HubRowModel row
    readonly property alias list: cards

    objectName: "_SectionCarousel"
    visible: row !== null && row.count > 0
    spacing: AppTheme.space125
    Accessible.role: Accessible.Grouping
    Accessible.name: row ? row.title : ""

    SectionHeader {
        objectName: "sectionTitle"
        x: AppTheme.space250
        width: section.width - 2 * AppTheme.space250
        title: section.row ? section.row.title : ""
    }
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
