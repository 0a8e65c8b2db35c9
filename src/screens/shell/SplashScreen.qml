import QtQuick
import Kivelo

// The first screen, made of plain Qt Quick items only, so that its first frame
// waits for no controls style: that frame shows the spinner alone, and the rest
// (SplashContent), which fades in from nothing, is made once it is drawn.
Item {
    id: page
    objectName: "splashScreen"
    /// The screen's name, as the other screens carry it.
    readonly property string title: qsTr("Welcome to Kivelo")
    Accessible.role: Accessible.PageTab
    Accessible.name: title
    /// Set once the window has drawn the splash: what it does not show loads from then on.
    readonly property bool firstFrameDrawn: controller.firstFrameDrawn

    SplashScreenController {
        id: controller
        objectName: "splashController"
    }
    Component.onCompleted: controller.start(page)

    // What fades in: the logo, and the welcome or the update view. It starts
    // from nothing, so the first frame shows the spinner alone; it is made once
    // that frame is drawn, and neither its texts nor its picture hold it up.
    Loader {
        anchors.fill: parent
        active: controller.firstFrameDrawn
        Component.onCompleted: setSource("SplashContent.qml", { controller: controller })
    }

    SplashSpinner {
        objectName: "splashProgress"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 56
        width: 36
        height: 36
        strokeWidth: 3.5
        visible: !controller.updateRequired
    }
}
