import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A menu entry in the theme's colours; a disabled entry reads as a caption.
MenuItem {
    id: control
    // Set explicitly: a control takes its name from its text only when
    // assistive technology was already listening when the text was set.
    Accessible.name: text

    font: AppTheme.labelLarge
    leftPadding: AppTheme.space200
    rightPadding: AppTheme.space200
    implicitHeight: AppTheme.controlHeightM

    contentItem: KLabel {
        text: control.text
        font: control.font
        color: control.enabled ? AppTheme.onSurface : AppTheme.mutedText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true
    }

    background: Rectangle {
        implicitWidth: 200
        radius: AppTheme.menuItemRadius
        color: control.highlighted && control.enabled ? AppTheme.hoverOverlay : "transparent"
    }
}
