import QtQuick
import Kivelo

// A piece of artwork from the network (poster, banner, profile): a plain box
// while it loads, the same box with a broken-image mark when it cannot be
// had, the picture cropped to cover once it is there. The picture is decoded
// at the size it is drawn, not at the size the server sends, and with
// `radius` its corners come rounded from the decoder (no offscreen mask);
// `squareBottom` keeps the lower corners square.
Item {
    id: artwork
    property url source
    property color placeholderColor: AppTheme.surfaceContainerHighest
    property color failureColor: AppTheme.surface
    property real radius: 0
    property bool squareBottom: false
    property int fillMode: Image.PreserveAspectCrop
    readonly property int status: image.status
    readonly property int pixelRadius: Math.round(radius * Screen.devicePixelRatio)

    // A square bottom: the box reaches past the lower edge and is cut there.
    Item {
        anchors.fill: parent
        clip: artwork.squareBottom && artwork.radius > 0
        visible: image.status !== Image.Ready

        Rectangle {
            width: parent.width
            height: parent.height + (artwork.squareBottom ? artwork.radius : 0)
            radius: artwork.radius
            color: image.status === Image.Error || artwork.source.toString() === ""
                   ? artwork.failureColor : artwork.placeholderColor
        }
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
                ? "" : "image://artwork/"
                  + (artwork.pixelRadius > 0
                     ? (artwork.squareBottom ? "top-corners-" : "corners-") + artwork.pixelRadius + "/"
                     : "")
                  + encodeURIComponent(artwork.source.toString())
        asynchronous: true
        cache: true
        fillMode: artwork.fillMode
        sourceSize.width: Math.ceil(artwork.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(artwork.height * Screen.devicePixelRatio)
    }
}
