import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The short notice at the bottom of the window (see Notices).
Rectangle {
    id: bar
    objectName: "noticeBar"

    width: Math.min(parent.width - 48, Math.max(320, message.implicitWidth + 56))
    height: message.implicitHeight + 28
    radius: 14
    color: AppTheme.surfaceContainerHighest
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.06)
    opacity: Notices.shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 180 } }

    Accessible.role: Accessible.AlertMessage
    Accessible.name: Notices.text

    Rectangle {
        width: 4
        radius: 2
        anchors.left: parent.left
        anchors.leftMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height - 24
        color: AppTheme.primary
    }

    Label {
        id: message
        objectName: "noticeText"
        anchors.fill: parent
        anchors.leftMargin: 28
        anchors.rightMargin: 20
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: Notices.text
        color: AppTheme.onSurface
        font: AppTheme.bodyMedium
    }
}
