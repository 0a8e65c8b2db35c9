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
    leftPadding: AppTheme.space225
    rightPadding: AppTheme.space250
    topPadding: AppTheme.space125
    bottomPadding: AppTheme.space125
    font: AppTheme.raisedButtonFont
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Row {
        spacing: AppTheme.space100
        VectorIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: AppTheme.iconM
            height: AppTheme.iconM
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
    background: PressableSurface {
        target: button
        implicitHeight: AppTheme.controlHeightL
        radius: height / 2
        fill: button.filled ? AppTheme.primary : "transparent"
        borderWidth: button.filled ? 0 : 1.5
        borderColor: AppTheme.heroOutline
        focusWidth: button.filled ? 2 : 2.5
        focusColor: AppTheme.heroOutline
    }
}
