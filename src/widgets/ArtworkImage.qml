import QtQuick
import Qt5Compat.GraphicalEffects
import Kivelo

// A piece of artwork from the network (poster, banner, profile): a plain box
// while it loads, the same box with a broken-image mark when it cannot be
// had, the picture cropped to cover once it is there. The picture is decoded
// at the size it is drawn, not at the size the server sends.
Item {
    id: artwork
    property url source
    property color placeholderColor: AppTheme.surfaceContainerHighest
    property color failureColor: AppTheme.surface
    property real radius: 0
    property int fillMode: Image.PreserveAspectCrop
    readonly property int status: image.status

    Rectangle {
        id: box
        anchors.fill: parent
        radius: artwork.radius
        color: image.status === Image.Error || artwork.source.toString() === ""
               ? artwork.failureColor : artwork.placeholderColor
        visible: image.status !== Image.Ready

        VectorIcon {
            objectName: "brokenImageIcon"
            anchors.centerIn: parent
            width: Math.min(28, parent.width * 0.4)
            height: width
            visible: image.status === Image.Error || artwork.source.toString() === ""
            name: "broken_image"
            color: AppTheme.mutedText
        }
    }

    Image {
        id: image
        anchors.fill: parent
        // Through the app's artwork loader (disk cache, time and size limits).
        source: artwork.source.toString() === ""
                ? "" : "image://artwork/" + encodeURIComponent(artwork.source.toString())
        asynchronous: true
        cache: true
        fillMode: artwork.fillMode
        sourceSize.width: Math.ceil(artwork.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(artwork.height * Screen.devicePixelRatio)
        // With rounded corners the mask below draws it.
        visible: artwork.radius <= 0
    }

    // Rounded corners: the picture drawn through a rounded mask.
    Loader {
        anchors.fill: parent
        active: artwork.radius > 0 && image.status === Image.Ready
        sourceComponent: OpacityMask {
            source: image
            maskSource: Rectangle {
                width: artwork.width
                height: artwork.height
                radius: artwork.radius
                visible: false
            }
        }
    }
}
