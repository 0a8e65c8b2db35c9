import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A short notice over the video: one line in a dark box with an accent edge.
Rectangle {
    property alias text: noticeLabel.text
    width: noticeLabel.implicitWidth + 36
    height: noticeLabel.implicitHeight + 18
    radius: AppTheme.radiusXl
    color: AppTheme.playerControlBackground
    border.width: 1
    border.color: AppTheme.primary
    KLabel {
        id: noticeLabel
        anchors.centerIn: parent
        color: AppTheme.playerForeground
        font: AppTheme.titleMedium
    }
}
