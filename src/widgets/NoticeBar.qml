import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The short notice at the bottom of the window (see Notices).
Rectangle {
    id: bar
    objectName: "noticeBar"

    width: Math.min(parent.width - 48, Math.max(320, message.implicitWidth + 56))
    height: message.implicitHeight + 28
    radius: AppTheme.noticeRadius
    color: AppTheme.surfaceContainerHighest
    border.width: 1
    border.color: AppTheme.divider
    opacity: Notices.shown ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: 180 } }

    // What assistive technology announces: an alert named by the notice's
    // text, in the tree only while a notice shows. Each new notice shows it
    // afresh, so one that replaces another is announced too.
    Item {
        id: alert
        objectName: "noticeAlert"
        anchors.fill: parent
        visible: false
        Accessible.role: Accessible.AlertMessage
        Accessible.name: Notices.text

        Connections {
            target: Notices
            function onNoticeShown() {
                alert.visible = false
                alert.visible = true
            }
            function onChanged() {
                if (!Notices.shown)
                    alert.visible = false
            }
        }
    }

    Rectangle {
        width: 4
        radius: width / 2
        anchors.left: parent.left
        anchors.leftMargin: AppTheme.space125
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height - 24
        color: AppTheme.primary
    }

    KLabel {
        id: message
        objectName: "noticeText"
        anchors.fill: parent
        anchors.leftMargin: AppTheme.space350
        anchors.rightMargin: AppTheme.space250
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
        text: Notices.text
        color: AppTheme.onSurface
        font: AppTheme.bodyMedium
        // The alert above carries the text.
        Accessible.ignored: true
    }
}
