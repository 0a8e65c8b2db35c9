import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A small tile of the hero card with a white icon above a bold label.
AbstractButton {
    id: action
    property string iconName
    property bool iconFilled: false

    implicitWidth: Math.max(86, actionLabel.implicitWidth + 28)
    implicitHeight: 70
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: text

    contentItem: Item {
        Column {
            anchors.centerIn: parent
            spacing: AppTheme.space075
            VectorIcon {
                objectName: "detailActionIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                width: AppTheme.iconXl
                height: AppTheme.iconXl
                name: action.iconName
                filled: action.iconFilled
                color: AppTheme.onArtwork
            }
            KLabel {
                id: actionLabel
                anchors.horizontalCenter: parent.horizontalCenter
                text: action.text
                font: AppTheme.labelLarge
                color: AppTheme.onArtwork
                Accessible.ignored: true
            }
        }
    }
    background: PressableSurface {
        target: action
        radius: AppTheme.detailActionRadius
        fill: AppTheme.detailActionFill
        hoverFill: AppTheme.detailActionHoverFill
        pressedFill: AppTheme.detailActionHoverFill
    }
}
