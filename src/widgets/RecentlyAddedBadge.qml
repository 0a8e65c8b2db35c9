import QtQuick
import QtQuick.Controls
import Kivelo

// The "Recently Added" ribbon: as wide as its caller makes it, with the
// caller's corner rounding. Where it sits is up to the caller.
Rectangle {
    id: badge
    property real cornerRadius: 0

    implicitHeight: label.implicitHeight + 6
    radius: cornerRadius
    color: AppTheme.primary

    KLabel {
        id: label
        anchors.centerIn: parent
        width: parent.width - 4
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: "Recently Added"
        color: AppTheme.ribbonLabel
        font: AppTheme.ribbonFont
    }
}
