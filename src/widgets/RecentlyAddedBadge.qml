import QtQuick
import QtQuick.Controls
import Kivelo

// The "Recently Added" ribbon: as wide as its caller makes it, with the
// caller's corner rounding. Where it sits is up to the caller; along the
// bottom of a rounded picture, `roundBottomOnly` rounds just its lower
// corners (its panel reaches past the top edge and is cut there).
Item {
    id: badge
    property real cornerRadius: 0
    property bool roundBottomOnly: false
    readonly property color color: AppTheme.primary

    implicitHeight: label.implicitHeight + 6
    clip: roundBottomOnly && cornerRadius > 0

    Rectangle {
        y: badge.roundBottomOnly ? -badge.cornerRadius : 0
        width: parent.width
        height: parent.height + (badge.roundBottomOnly ? badge.cornerRadius : 0)
        radius: badge.cornerRadius
        color: badge.color
    }

    KLabel {
        id: label
        anchors.centerIn: parent
        width: parent.width - 4
        horizontalAlignment: Text.AlignHCenter
        elide: Text.ElideRight
        text: qsTr("Recently Added")
        color: AppTheme.ribbonLabel
        font: AppTheme.ribbonFont
    }
}
