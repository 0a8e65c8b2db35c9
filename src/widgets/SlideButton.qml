import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A button of a carousel slide: "Play" (filled, accent) and "Details"
// (white outline).
AbstractButton {
    id: button
    property bool filled: false
    property string iconName

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: 18
    rightPadding: 20
    topPadding: 10
    bottomPadding: 10
    font: AppTheme.raisedButtonFont
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Row {
        spacing: 8
        VectorIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            name: button.iconName
            color: button.filled ? AppTheme.onPrimary : AppTheme.heroOutline
        }
        KLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font: button.font
            color: button.filled ? AppTheme.onPrimary : AppTheme.heroOutline
            Accessible.ignored: true
        }
    }
    background: Rectangle {
        implicitHeight: 44
        radius: height / 2
        color: button.filled
               ? (button.down ? AppTheme.pressedShade(AppTheme.primary)
                              : button.hovered ? AppTheme.hoverShade(AppTheme.primary)
                                               : AppTheme.primary)
               : (button.down ? AppTheme.pressedOverlay
                              : button.hovered ? AppTheme.hoverOverlay : "transparent")
        border.width: button.filled ? (button.visualFocus ? 2 : 0) : (button.visualFocus ? 2.5 : 1.5)
        border.color: AppTheme.heroOutline
    }
}
