import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

Page {
    id: page
    objectName: "splashScreen"
    // The screen's name for assistive technology.
    title: qsTr("Welcome to Kivelo")
    Accessible.name: title
    // None: the window's colour is the same, and a screen-sized rectangle would
    // cost the first frame a drawing of its own.
    background: null

    SplashScreenController {
        id: controller
        objectName: "splashController"
    }
    Component.onCompleted: controller.start(page)

    Item {
        id: content
        anchors.fill: parent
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
            anchors.topMargin: Math.max(32, page.height * 0.12)
            anchors.horizontalCenter: parent.horizontalCenter
            width: 190
            height: width * 161 / 577
            source: "qrc:/assets/images/logo.png"
            // Decoded off the UI thread: it fades in from nothing, so the first
            // frames do not wait for it.
            asynchronous: true
            sourceSize.width: 380
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
            Accessible.role: Accessible.Graphic
            Accessible.name: "Kivelo"
        }

        // The space below the logo. Its content sits in the middle of the
        // window where that leaves the logo clear, and scrolls in a window
        // too short for it.
        Flickable {
            id: middle
            anchors.top: logo.bottom
            anchors.topMargin: AppTheme.space200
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
                readonly property real inWindow: (page.height - height) / 2 - middle.y
                x: (middle.width - width) / 2
                y: Math.max(16, Math.min(middle.height - height - 16, inWindow))
                width: controller.updateRequired ? updateView.width : welcome.implicitWidth
                height: controller.updateRequired ? updateView.height : welcome.implicitHeight

                ColumnLayout {
                    id: welcome
                    objectName: "welcomeText"
                    anchors.centerIn: parent
                    spacing: AppTheme.space125
                    visible: !controller.updateRequired

                    KLabel {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Welcome to Kivelo")
                        color: AppTheme.onBackground
                        font: AppTheme.splashTitleFont
                    }
                    KLabel {
                        Layout.alignment: Qt.AlignHCenter
                        text: qsTr("Your private cinema, ready anytime.")
                        color: AppTheme.splashLineColor
                        font: AppTheme.bodyLarge
                    }
                }

                // Made only when it is needed: most starts never show it, and the
                // splash's first frame need not wait for its parts.
                Loader {
                    id: updateView
                    anchors.centerIn: parent
                    active: controller.updateRequired
                    sourceComponent: Component {
                        KCard {
                            id: card
                            objectName: "updateView"
                            width: Math.min(440, page.width - 48)

                            ColumnLayout {
                                width: card.availableWidth
                                spacing: AppTheme.space150

                                VectorIcon {
                                    Layout.alignment: Qt.AlignHCenter
                                    Layout.preferredWidth: 52
                                    Layout.preferredHeight: 52
                                    name: "system_update"
                                    color: AppTheme.primary
                                    strokeWidth: 1.8
                                }
                                KLabel {
                                    Layout.alignment: Qt.AlignHCenter
                                    Layout.topMargin: AppTheme.space050
                                    text: qsTr("Update Required")
                                    color: AppTheme.onBackground
                                    font: AppTheme.updateTitleFont
                                }
                                KLabel {
                                    Layout.fillWidth: true
                                    text: qsTr("A newer version is available. Please update to continue using Kivelo.")
                                    color: AppTheme.onBackgroundSoft
                                    font: AppTheme.bodyMedium
                                    wrapMode: Text.Wrap
                                    horizontalAlignment: Text.AlignHCenter
                                    lineHeight: 1.2
                                }
                                KLabel {
                                    objectName: "latestVersionLabel"
                                    Layout.alignment: Qt.AlignHCenter
                                    visible: controller.latestVersion !== ""
                                    text: qsTr("Latest version: %1").arg(controller.latestVersion)
                                    color: AppTheme.mutedText
                                    font: AppTheme.labelLarge
                                }
                                KButton {
                                    objectName: "visitWebsiteButton"
                                    Layout.fillWidth: true
                                    Layout.topMargin: AppTheme.space125
                                    text: qsTr("Visit Official Website")
                                    onClicked: controller.visitOfficialWebsite()
                                }
                                KOutlinedButton {
                                    objectName: "contactAdminButton"
                                    Layout.fillWidth: true
                                    text: qsTr("Contact Admin")
                                    onClicked: controller.contactAdmin()
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    KSpinner {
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
