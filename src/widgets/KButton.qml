import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The theme's raised button: a filled pill with a light shadow.
Button {
    id: control
    // Set explicitly: a control takes its name from its text only when
    // assistive technology was already listening when the text was set.
    Accessible.name: text
    property color fill: AppTheme.primary
    property color foreground: AppTheme.onPrimary

    font: AppTheme.raisedButtonFont
    leftPadding: AppTheme.raisedButtonPaddingHorizontal
    rightPadding: AppTheme.raisedButtonPaddingHorizontal
    topPadding: AppTheme.raisedButtonPaddingVertical
    bottomPadding: AppTheme.raisedButtonPaddingVertical

    contentItem: KLabel {
        text: control.text
        font: control.font
        color: control.foreground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    background: Item {
        implicitHeight: AppTheme.raisedButtonHeight
        implicitWidth: 120
        opacity: control.enabled ? 1 : 0.5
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
            fill: control.fill
        }
    }
}
