import QtQuick
import Kivelo

// The brightness slider at the right edge. It shrinks when the page is too low for
// it, however low the page, and stays: brightness matters most in a small window too.
Rectangle {
    id: brightnessBar
    required property PlayerScreenController controller
    /// The height of the page it stands in.
    property real roomHeight

    objectName: "brightnessPanel"
    width: 44
    height: brightnessColumn.implicitHeight + 20
    radius: width / 2
    color: AppTheme.playerControlBackground
    // It stands centred between the top bar and the seek bar, which take up to 200 of
    // the height; in a low page they take a smaller share, so the slider keeps a part
    // of the height that it can use, and its scaled height never exceeds the page's.
    readonly property real reserved: Math.min(200, roomHeight * 0.6)
    scale: Math.max(0.01, Math.min(1, (roomHeight - reserved) / height))
    Column {
        id: brightnessColumn
        anchors.centerIn: parent
        spacing: AppTheme.space075
        VectorIcon {
            anchors.horizontalCenter: parent.horizontalCenter
            width: AppTheme.iconM
            height: AppTheme.iconM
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
            Accessible.name: qsTr("Brightness")
            onMoved: brightnessBar.controller.setBrightness(value)
        }
    }
}
