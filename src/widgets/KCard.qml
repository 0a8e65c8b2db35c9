import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The theme's card: a raised rounded surface sized to its one content item.
Pane {
    id: card
    padding: AppTheme.space400
    background: Item {
        KShadow {
            anchors.fill: parent
            radius: AppTheme.cardRadius
            elevation: AppTheme.cardElevation
            color: AppTheme.cardShadow
        }
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.cardRadius
            color: AppTheme.cardColor
            border.width: 1
            border.color: AppTheme.cardBorder
        }
    }
}
