import QtQuick
import Kivelo

// A soft shadow under a rounded surface, standing in for elevation: a few
// widening, fading layers offset downwards. Place it behind the surface,
// filling the same area.
Item {
    id: shadow
    property real radius: 0
    property int elevation: 2
    property color color: AppTheme.cardShadow

    Repeater {
        model: 3
        Rectangle {
            required property int index
            readonly property real spread: (index + 1) * shadow.elevation * 0.75
            x: -spread
            y: -spread + shadow.elevation
            width: shadow.width + 2 * spread
            height: shadow.height + 2 * spread
            radius: shadow.radius + spread
            color: Qt.rgba(shadow.color.r, shadow.color.g, shadow.color.b,
                           shadow.color.a / (index + 2))
        }
    }
}
