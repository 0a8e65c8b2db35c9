import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kivelo

// The frame of the sign-in and sign-up screens. Wider than 900: a welcome
// pane on the left and the form card centred on the right; 900 or less: the
// card alone, with the logo at its top. The form's controls are its children.
Item {
    id: root
    property string headline
    property string welcomeLine
    property string cardTitle
    property string cardSubtitle
    property int cardMaxWidth: 440
    default property alias formContent: form.data
    readonly property bool wide: width > 900

    Rectangle {
        id: welcome
        objectName: "welcomePane"
        visible: root.wide
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.wide ? Math.round(root.width * 0.5) : 0
        gradient: Gradient {
            GradientStop {
                position: 0.0
                color: AppTheme.welcomeGradientTop
            }
            GradientStop {
                position: 0.55
                color: AppTheme.welcomeGradientMiddle
            }
            GradientStop { position: 1.0; color: AppTheme.screenBackground }
        }

        Rectangle {
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: 1
            color: AppTheme.divider
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: Math.max(40, welcome.width * 0.12)
            anchors.rightMargin: 48
            spacing: AppTheme.space225

            Image {
                objectName: "welcomeLogo"
                Layout.preferredHeight: 64
                Layout.preferredWidth: 64 * 577 / 161
                source: "qrc:/assets/images/logo.png"
                sourceSize.height: 128
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                Accessible.role: Accessible.Graphic
                Accessible.name: "Kivelo"
            }
            KLabel {
                Layout.topMargin: AppTheme.space150
                Layout.fillWidth: true
                text: root.headline
                color: AppTheme.textColor
                font: AppTheme.authHeadlineFont
                wrapMode: Text.Wrap
            }
            KLabel {
                Layout.fillWidth: true
                Layout.maximumWidth: 460
                text: root.welcomeLine
                color: AppTheme.onBackgroundSoft
                font: AppTheme.authWelcomeFont
                lineHeight: 1.3
                wrapMode: Text.Wrap
            }
        }
    }

    Flickable {
        id: scroller
        anchors.left: root.wide ? welcome.right : root.left
        anchors.right: root.right
        anchors.top: root.top
        anchors.bottom: root.bottom
        contentWidth: width
        contentHeight: Math.max(height, card.implicitHeight + 64)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Item {
            width: scroller.width
            height: scroller.contentHeight

            KCard {
                id: card
                objectName: "authCard"
                anchors.centerIn: parent
                width: Math.min(root.cardMaxWidth, parent.width - 48)
                padding: AppTheme.space400

                ColumnLayout {
                    width: card.availableWidth
                    spacing: AppTheme.space175

                    Image {
                        objectName: "cardLogo"
                        visible: !root.wide
                        Layout.alignment: Qt.AlignHCenter
                        Layout.preferredHeight: 56
                        Layout.preferredWidth: 56 * 577 / 161
                        Layout.bottomMargin: AppTheme.space075
                        source: "qrc:/assets/images/logo.png"
                        sourceSize.height: 112
                        fillMode: Image.PreserveAspectFit
                        smooth: true
                        mipmap: true
                        Accessible.role: Accessible.Graphic
                        Accessible.name: "Kivelo"
                        Accessible.ignored: !visible
                    }
                    KLabel {
                        Layout.fillWidth: true
                        text: root.cardTitle
                        color: AppTheme.textColor
                        font: AppTheme.authCardTitleFont
                        horizontalAlignment: root.wide ? Text.AlignLeft : Text.AlignHCenter
                    }
                    KLabel {
                        Layout.fillWidth: true
                        Layout.bottomMargin: AppTheme.space100
                        text: root.cardSubtitle
                        color: AppTheme.mutedText
                        font: AppTheme.bodyMedium
                        wrapMode: Text.Wrap
                        horizontalAlignment: root.wide ? Text.AlignLeft : Text.AlignHCenter
                    }
                    ColumnLayout {
                        id: form
                        Layout.fillWidth: true
                        spacing: AppTheme.space175
                    }
                }
            }
        }
    }
}
