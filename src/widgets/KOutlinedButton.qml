import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A pill with an accent outline, for the second action next to a filled one.
Button {
    id: control
    // Set explicitly: a control takes its name from its text only when
    // assistive technology was already listening when the text was set.
    Accessible.name: text

    font: AppTheme.raisedButtonFont
    leftPadding: AppTheme.raisedButtonPaddingHorizontal
    rightPadding: AppTheme.raisedButtonPaddingHorizontal
    topPadding: AppTheme.raisedButtonPaddingVertical
    bottomPadding: AppTheme.raisedButtonPaddingVertical

    contentItem: KLabel {
        text: control.text
        font: control.font
        color: AppTheme.onSurface
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    background: PressableSurface {
        target: control
        implicitHeight: AppTheme.raisedButtonHeight
        implicitWidth: 120
        radius: height / 2
        borderWidth: 1.5
        borderColor: AppTheme.primary
        opacity: control.enabled ? 1 : 0.5
    }
}
