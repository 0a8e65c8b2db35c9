import QtQuick
import Qt5Compat.GraphicalEffects

// Draws its children through a rounded mask: pictures, shades and ribbons
// laid edge to edge inside a rounded panel keep the panel's corners.
Item {
    id: rounded
    property real radius: 0

    layer.enabled: radius > 0
    layer.effect: OpacityMask {
        maskSource: Rectangle {
            width: rounded.width
            height: rounded.height
            radius: rounded.radius
            visible: false
        }
    }
}
