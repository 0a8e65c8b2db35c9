import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The sign-in and sign-up screens' primary button. While `loading` it is
// disabled, drawn at 85 % opacity and shows a small spinner in place of its
// label; label and spinner cross-fade.
Button {
    id: control
    property string label
    property bool loading: false
    signal submit()

    text: label
    enabled: !loading
    opacity: loading ? 0.85 : 1
    font: AppTheme.raisedButtonFont
    topPadding: AppTheme.raisedButtonPaddingVertical
    bottomPadding: AppTheme.raisedButtonPaddingVertical
    Accessible.name: label
    onClicked: control.submit()

    contentItem: Item {
        implicitWidth: Math.max(caption.implicitWidth, 20)
        implicitHeight: Math.max(caption.implicitHeight, 20)
        KLabel {
            id: caption
            anchors.centerIn: parent
            text: control.label
            font: control.font
            color: AppTheme.onSecondary
            opacity: control.loading ? 0 : 1
            Behavior on opacity { NumberAnimation { duration: 200 } }
            Accessible.ignored: true
        }
        KSpinner {
            anchors.centerIn: parent
            width: AppTheme.iconM
            height: AppTheme.iconM
            strokeWidth: 2
            color: AppTheme.onSecondary
            opacity: control.loading ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: 200 } }
        }
    }

    background: Item {
        implicitHeight: 48
        implicitWidth: 160
        KShadow {
            anchors.fill: parent
            radius: height / 2
            elevation: AppTheme.raisedButtonElevation
            color: AppTheme.raisedButtonShadow
        }
        PressableSurface {
            anchors.fill: parent
            target: control
            radius: height / 2
            fill: AppTheme.secondary
        }
    }
}
