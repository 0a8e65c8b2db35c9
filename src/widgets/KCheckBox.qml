import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The theme's check box: an accent square with a check mark when ticked.
CheckBox {
    id: control
    // Set explicitly: a control takes its name from its text only when
    // assistive technology was already listening when the text was set.
    Accessible.name: text

    font: AppTheme.bodyMedium
    spacing: AppTheme.space125
    padding: AppTheme.space050

    indicator: Rectangle {
        implicitWidth: 20
        implicitHeight: 20
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: AppTheme.checkBoxRadius
        color: control.checked ? AppTheme.primary : "transparent"
        border.width: 2
        border.color: control.checked ? AppTheme.primary
                                      : control.hovered ? AppTheme.onSurface : AppTheme.mutedText
        VectorIcon {
            anchors.fill: parent
            anchors.margins: AppTheme.space025
            name: "check"
            strokeWidth: 3
            color: AppTheme.onPrimary
            visible: control.checked
        }
        Rectangle {
            anchors.fill: parent
            anchors.margins: -4
            radius: AppTheme.checkBoxRadius + 3
            color: "transparent"
            border.width: control.visualFocus ? 2 : 0
            border.color: AppTheme.onSurface
        }
    }

    contentItem: KLabel {
        text: control.text
        font: control.font
        color: AppTheme.onSurface
        leftPadding: control.indicator.width + control.spacing
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
}
