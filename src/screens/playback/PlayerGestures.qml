import QtQuick
import Kivelo

// The gestures over the video: a tap shows or hides the controls, a double tap seeks
// by the side it lands on, a press and hold plays at double speed, the wheel sets the
// volume and the mouse's back button leaves.
MouseArea {
    id: gestures
    required property PlayerScreenController controller

    objectName: "playerGestures"
    visible: !controller.missingStreamUrl && !controller.unavailable
    acceptedButtons: Qt.LeftButton | Qt.BackButton
    pressAndHoldInterval: 500
    onClicked: (mouse) => {
        if (mouse.button === Qt.BackButton)
            controller.requestClose()
        else
            tapTimer.restart()
    }
    onDoubleClicked: (mouse) => {
        tapTimer.stop()
        controller.doubleTap(mouse.x, width)
    }
    onPressAndHold: controller.holdStart()
    onReleased: controller.holdEnd()
    onCanceled: controller.holdEnd()
    onWheel: (wheel) => controller.changeVolume(wheel.angleDelta.y > 0 ? controller.volumeStep
                                                : wheel.angleDelta.y < 0 ? -controller.volumeStep : 0)
    // A single tap waits for the double-click interval, so a double tap is not
    // also a tap.
    Timer {
        id: tapTimer
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: gestures.controller.toggleControls()
    }
}
