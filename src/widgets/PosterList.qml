import QtQuick
import QtQuick.Controls
import Kivelo

// The list of a list page (favourites, updates): its rows, PosterListRow
// delegates, inset from the page's edges and scrolled with a bar.
ListView {
    anchors.fill: parent
    anchors.leftMargin: AppTheme.space300
    anchors.rightMargin: AppTheme.space300
    topMargin: AppTheme.space250
    bottomMargin: AppTheme.space250
    spacing: AppTheme.space150
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}
}
