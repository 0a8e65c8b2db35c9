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
    spacing: 10
    Accessible.role: Accessible.Grouping
    Accessible.name: row ? row.title : ""

    SectionHeader {
        objectName: "sectionTitle"
        x: 20
        width: section.width - 40
        title: section.row ? section.row.title : ""
    }
    Item {
        width: section.width
        height: 148

        KHorizontalListView {
            id: cards
            objectName: "sectionCards"
            anchors.fill: parent
            leftMargin: 20
            rightMargin: 20
            spacing: 14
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
            anchors.leftMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -14
            iconName: "chevron_left"
            text: qsTr("Scroll left")
            onClicked: cards.scrollPage(-1)
        }
        ArrowButton {
            objectName: "_ArrowButtonRight"
            anchors.right: parent.right
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: -14
            iconName: "chevron_right"
            text: qsTr("Scroll right")
            onClicked: cards.scrollPage(1)
        }
    }
}
