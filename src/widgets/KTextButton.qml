import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The theme's text button: no fill until hovered.
Button {
    id: control
    // Set explicitly: a control takes its name from its text only when
    // assistive technology was already listening when the text was set.
    Accessible.name: text

    flat: true
    font: AppTheme.textButtonFont
    leftPadding: AppTheme.space175
    rightPadding: AppTheme.space175
    topPadding: AppTheme.space100
    bottomPadding: AppTheme.space100

    contentItem: KLabel {
        text: control.text
        font: control.font
        color: AppTheme.textButtonForeground
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    background: PressableSurface {
        target: control
        implicitHeight: AppTheme.controlHeightM
        radius: height / 2
    }
}
