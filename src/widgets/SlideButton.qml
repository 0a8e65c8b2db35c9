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
    background: PressableSurface {
        target: button
        implicitHeight: 44
        radius: height / 2
        fill: button.filled ? AppTheme.primary : "transparent"
        borderWidth: button.filled ? 0 : 1.5
        borderColor: AppTheme.heroOutline
        focusWidth: button.filled ? 2 : 2.5
        focusColor: AppTheme.heroOutline
    }
}
