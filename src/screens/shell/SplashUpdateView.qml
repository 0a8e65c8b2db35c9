import QtQuick
import QtQuick.Layouts
import Kivelo

// The splash's update view: what a required update tells the user, and the two
// ways to reach someone about it. Neither button closes it.
KCard {
    id: card
    objectName: "updateView"

    required property SplashScreenController controller

    ColumnLayout {
        width: card.availableWidth
        spacing: 12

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
            Layout.topMargin: 4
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
            visible: card.controller.latestVersion !== ""
            text: qsTr("Latest version: %1").arg(card.controller.latestVersion)
            color: AppTheme.mutedText
            font: AppTheme.labelLarge
        }
        KButton {
            objectName: "visitWebsiteButton"
            Layout.fillWidth: true
            Layout.topMargin: 10
            text: qsTr("Visit Official Website")
            onClicked: card.controller.visitOfficialWebsite()
        }
        KOutlinedButton {
            objectName: "contactAdminButton"
            Layout.fillWidth: true
            text: qsTr("Contact Admin")
            onClicked: card.controller.contactAdmin()
        }
    }
}
