import QtQuick
import Kivelo

// The part of the splash that fades in: the logo at the top and, below it, the
// welcome or, when an update is required, the update view.
Item {
    id: content

    /// The splash's state: whether an update is required, and the update view's actions.
    required property SplashScreenController controller

    opacity: 0

    // Ease-out, as a cubic curve from (0, 0) through (0.58, 1).
    NumberAnimation on opacity {
        from: 0
        to: 1
        duration: 900
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.0, 0.0, 0.58, 1.0, 1.0, 1.0]
    }

    Image {
        id: logo
        objectName: "splashLogo"
        anchors.top: parent.top
        anchors.topMargin: Math.max(32, content.height * 0.12)
        anchors.horizontalCenter: parent.horizontalCenter
        width: 190
        height: width * 161 / 577
        source: "qrc:/assets/images/logo.png"
        // Decoded off the UI thread: it fades in from nothing, so the first
        // frames of the fade do not wait for it.
        asynchronous: true
        sourceSize.width: 380
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        Accessible.role: Accessible.Graphic
        Accessible.name: "Kivelo"
    }

    // The space below the logo. Its content sits in the middle of the window
    // where that leaves the logo clear, and scrolls in a window too short for it.
    Flickable {
        id: middle
        anchors.top: logo.bottom
        anchors.topMargin: 16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        contentWidth: width
        contentHeight: Math.max(height, centred.height + 32)
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Item {
            id: centred
            readonly property real inWindow: (content.height - height) / 2 - middle.y
            x: (middle.width - width) / 2
            y: Math.max(16, Math.min(middle.height - height - 16, inWindow))
            width: content.controller.updateRequired ? updateView.width : welcome.width
            height: content.controller.updateRequired ? updateView.height : welcome.height

            Column {
                id: welcome
                objectName: "welcomeText"
                anchors.centerIn: parent
                spacing: 10
                visible: !content.controller.updateRequired

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Welcome to Kivelo")
                    textFormat: Text.PlainText
                    color: AppTheme.onBackground
                    font: AppTheme.splashTitleFont
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Your private cinema, ready anytime.")
                    textFormat: Text.PlainText
                    color: AppTheme.splashLineColor
                    font: AppTheme.bodyLarge
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                }
            }

            // Made only when it is needed: most starts never show it, and the
            // splash neither loads nor waits for its controls.
            Loader {
                id: updateView
                anchors.centerIn: parent
                width: Math.min(440, content.width - 48)
                active: content.controller.updateRequired
                Component.onCompleted: setSource("SplashUpdateView.qml",
                                                 { controller: content.controller })
            }
        }
    }
}
