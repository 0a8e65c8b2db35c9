import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

Page {
    id: page
    objectName: "registerScreen"
    // The screen's name for assistive technology.
    title: qsTr("Create account")
    Accessible.name: title
    background: Rectangle { color: AppTheme.screenBackground }

    RegisterScreenController {
        id: controller
        objectName: "registerController"
    }

    AuthLayout {
        anchors.fill: parent
        headline: qsTr("Create your space")
        welcomeLine: qsTr("Sign up once and bring your favorites to every device.")
        cardTitle: qsTr("Create account")
        cardSubtitle: qsTr("Join and build your private cinema.")
        cardMaxWidth: 520

        KTextField {
            id: usernameField
            objectName: "usernameField"
            Layout.fillWidth: true
            fill: AppTheme.textFieldFillOnCard
            hint: qsTr("Username")
            onTextChanged: controller.username = text
            onAccepted: emailField.forceActiveFocus()
        }
        KTextField {
            id: emailField
            objectName: "emailField"
            Layout.fillWidth: true
            fill: AppTheme.textFieldFillOnCard
            hint: qsTr("Email")
            inputMethodHints: Qt.ImhEmailCharactersOnly
            onTextChanged: controller.email = text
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
            onAccepted: firstNameField.forceActiveFocus()
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: AppTheme.space150
            KTextField {
                id: firstNameField
                objectName: "firstNameField"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                fill: AppTheme.textFieldFillOnCard
                hint: qsTr("First name")
                onTextChanged: controller.firstName = text
                onAccepted: lastNameField.forceActiveFocus()
            }
            KTextField {
                id: lastNameField
                objectName: "lastNameField"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                fill: AppTheme.textFieldFillOnCard
                hint: qsTr("Last name")
                onTextChanged: controller.lastName = text
                onAccepted: controller.submit()
            }
        }
        KCheckBox {
            objectName: "rememberMeCheck"
            text: qsTr("Remember me")
            checked: controller.rememberMe
            onToggled: controller.rememberMe = checked
        }
        AuthButton {
            objectName: "registerButton"
            Layout.fillWidth: true
            Layout.topMargin: AppTheme.space050
            label: qsTr("Create account")
            loading: controller.busy
            onSubmit: controller.submit()
        }
        KTextButton {
            objectName: "haveAccountButton"
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("I already have an account")
            onClicked: controller.openLogin()
        }
    }

    // The first empty field takes the focus.
    function firstControl() {
        const fields = [usernameField, emailField, passwordField, firstNameField, lastNameField]
        return fields.find(field => field.text === "") || usernameField
    }
}
