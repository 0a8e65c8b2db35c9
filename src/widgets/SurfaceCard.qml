import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A full-width translucent dark card with a faint border around one content
// item, for pages drawn over artwork.
Pane {
    objectName: "_SurfaceCard"
    padding: AppTheme.space250
    Accessible.role: Accessible.Grouping
    background: Rectangle {
        radius: AppTheme.surfaceCardRadius
        color: AppTheme.surfaceCardFill
        border.width: 1
        border.color: AppTheme.surfaceCardBorder
    }
}
