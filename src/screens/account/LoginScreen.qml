import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

Page {
    id: page
    objectName: "loginScreen"
    // The screen's name for assistive technology.
    title: qsTr("Sign in")
    Accessible.name: title
    background: Rectangle { color: AppTheme.screenBackground }

    LoginScreenController {
        id: controller
        objectName: "loginController"
    }

    AuthLayout {
        anchors.fill: parent
        headline: qsTr("Welcome back")
        welcomeLine: qsTr("Your private cinema awaits with fresh arrivals, favorites, and continuing stories.")
        cardTitle: qsTr("Sign in")
        cardSubtitle: qsTr("Continue your cinema journey.")
        cardMaxWidth: 440

        KTextField {
            id: identityField
            objectName: "identityField"
            Layout.fillWidth: true
            fill: AppTheme.textFieldFillOnCard
            hint: qsTr("Email or username")
            focus: true
            onTextChanged: controller.identity = text
            onAccepted: passwordField.forceActiveFocus()
        }
        KTextField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: true
            fill: AppTheme.textFieldFillOnCard
            hint: qsTr("Password")
            echoMode: TextInput.Password
            passwordCharacter: "•"
            inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
            onTextChanged: controller.password = text
            onAccepted: controller.submit()
        }
        KCheckBox {
            objectName: "rememberMeCheck"
            text: qsTr("Remember me")
            checked: controller.rememberMe
            onToggled: controller.rememberMe = checked
        }
        AuthButton {
            objectName: "loginButton"
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.space050
            label: qsTr("Login")
            loading: controller.busy
            onSubmit: controller.submit()
        }
        KTextButton {
            objectName: "createAccountButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("Create new account")
            onClicked: controller.openRegister()
        }
    }

    // The first empty field takes the focus.
    function firstControl() {
        return identityField.text === "" ? identityField
             : passwordField.text === "" ? passwordField : identityField
    }
}
