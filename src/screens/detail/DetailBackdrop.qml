import QtQuick
import Kivelo

// The page's backdrop: the banner cropped to cover the window, darkened,
// with a gradient darker towards the bottom.
Rectangle {
    id: backdrop
    property string bannerUrl

    color: AppTheme.detailBackground
    Image {
        objectName: "detailBackdrop"
        anchors.fill: parent
        source: backdrop.bannerUrl === ""
                ? "" : "image://artwork/" + encodeURIComponent(backdrop.bannerUrl)
        asynchronous: true
        cache: true
        fillMode: Image.PreserveAspectCrop
        sourceSize.width: Math.ceil(width * Screen.devicePixelRatio)
        sourceSize.height: Math.ceil(height * Screen.devicePixelRatio)
    }
    Rectangle {
        anchors.fill: parent
        color: AppTheme.detailBackdropShade
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: AppTheme.detailGradientTop }
            GradientStop { position: 1.0; color: AppTheme.detailGradientBottom }
        }
    }
}
