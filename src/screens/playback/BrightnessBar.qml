import QtQuick
import Kivelo

// The brightness slider at the right edge. It shrinks when the page is too low for
// it and goes once it would be too small to use.
Rectangle {
    id: brightnessBar
    required property PlayerScreenController controller
    /// The height of the page it stands in.
    property real roomHeight

    objectName: "brightnessPanel"
    width: 44
    height: brightnessColumn.implicitHeight + 20
    radius: 22
    color: AppTheme.playerControlBackground
    scale: Math.min(1, (roomHeight - 200) / height)
    visible: scale > 0.3
    Column {
        id: brightnessColumn
        anchors.centerIn: parent
        spacing: 6
        VectorIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 20
            height: 20
            name: "brightness"
            color: AppTheme.playerForeground
        }
        PlayerSlider {
            objectName: "brightnessSlider"
            anchors.horizontalCenter: parent.horizontalCenter
            orientation: Qt.Vertical
            height: 120
            width: 24
            from: -0.6
            to: 0.6
            value: brightnessBar.controller.brightness
            Accessible.name: "Brightness"
            onMoved: brightnessBar.controller.setBrightness(value)
        }
    }
}
