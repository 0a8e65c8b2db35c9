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
    leftPadding: 14
    rightPadding: 14
    topPadding: 8
    bottomPadding: 8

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
        implicitHeight: 40
        radius: height / 2
    }
}
