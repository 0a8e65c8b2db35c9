import QtQuick
import Kivelo

// A picture cropped to cover its rounded box: a light box while it loads,
// the same box with `failureIcon` when it cannot be had, with `emptyIcon`
// when there is no address. Children are drawn over the picture, inside the
// rounded corners.
RoundedClip {
    id: cover
    property url source
    property string failureIcon: "broken_image"
    property string emptyIcon: failureIcon
    readonly property bool empty: source.toString() === ""

    Rectangle {
        anchors.fill: parent
        color: AppTheme.imagePlaceholder
        visible: image.status !== Image.Ready
    }
    VectorIcon {
        objectName: cover.empty ? "emptyImageIcon" : "failedImageIcon"
        anchors.centerIn: parent
        width: Math.min(32, parent.width * 0.4)
        height: width
        visible: cover.empty || image.status === Image.Error
        name: cover.empty ? cover.emptyIcon : cover.failureIcon
        color: AppTheme.onArtworkSoft
    }
    Image {
        id: image
        anchors.fill: parent
        // Through the app's artwork loader (disk cache, time and size limits).
        source: cover.empty ? "" : "image://artwork/" + encodeURIComponent(cover.source.toString())
        asynchronous: true
        cache: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.ceil(cover.width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(cover.height * Screen.devicePixelRatio)
    }
}
