import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The small landscape card of one title in every row: its wide banner with
// the "Recently Added" ribbon along the bottom, its name below. Under the
// pointer it grows a little, its shadow deepens and a play mark shows (only a
// sign: a click anywhere on the card activates it).
AbstractButton {
    id: card
    property url bannerUrl
    property string name
    property bool recentlyAdded: false

    implicitWidth: 164
    implicitHeight: 132
    hoverEnabled: true
    focusPolicy: Qt.TabFocus
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: name

    // Drawn above its neighbours while enlarged.
    z: hovered ? 1 : 0
    scale: hovered ? 1.08 : 1.0
    Behavior on scale {
        NumberAnimation { duration: 180; easing.type: Easing.OutCubic }
    }

    background: null
    contentItem: Item {
        KShadow {
            anchors.fill: box
            radius: AppTheme.movieCardRadius
            elevation: card.hovered ? 8 : 2
            color: AppTheme.cardShadow
        }

        // The picture box: the picture comes with its corners rounded, and
        // what lies over it (shade, ribbon, focus ring) is rounded alike.
        Item {
            id: box
            objectName: "movieCardImage"
            width: parent.width
            height: 92

            ArtworkImage {
                anchors.fill: parent
                radius: AppTheme.movieCardRadius
                source: card.bannerUrl
                placeholderColor: AppTheme.surface
                failureColor: AppTheme.surface
            }
            Rectangle {
                objectName: "movieCardHover"
                anchors.fill: parent
                visible: card.hovered
                radius: AppTheme.movieCardRadius
                color: AppTheme.movieCardHoverShade
                HoverPlayButton {
                    anchors.centerIn: parent
                }
            }
            RecentlyAddedBadge {
                objectName: "movieCardRibbon"
                visible: card.recentlyAdded
                cornerRadius: AppTheme.movieCardRadius
                roundBottomOnly: true
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
            Rectangle {
                anchors.fill: parent
                color: "transparent"
                radius: AppTheme.movieCardRadius
                border.width: card.visualFocus ? 2 : 0
                border.color: AppTheme.onSurface
            }
        }

        KLabel {
            objectName: "movieCardTitle"
            anchors.top: box.bottom
            anchors.topMargin: AppTheme.space100
            width: parent.width
            text: card.name
            color: AppTheme.onBackground
            font: AppTheme.movieCardTitleFont
            elide: Text.ElideRight
            maximumLineCount: 1
            Accessible.ignored: true
        }
    }
}
