import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The play mark in the middle of a hovered card.
Rectangle {
    objectName: "_HoverPlayButton"
    width: 40
    height: 40
    radius: width / 2
    color: AppTheme.hoverPlayDisc
    VectorIcon {
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: 1
        width: AppTheme.iconL
        height: AppTheme.iconL
        name: "play"
        color: AppTheme.hoverPlayIcon
    }
}
