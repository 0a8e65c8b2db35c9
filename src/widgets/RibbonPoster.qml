import QtQuick
import Kivelo

// A poster of the browse lists: the artwork cropped to cover (a plain panel
// in the most raised surface colour while it loads, the same panel with the
// broken-image mark when it cannot be had), and the "Recently Added" ribbon
// along its bottom edge when `ribbonShown`. With `squareBottom` only the top
// corners are rounded, for a poster that sits on top of a card's text.
Item {
    id: poster
    property url source
    property real radius: 0
    property bool squareBottom: false
    property bool ribbonShown: false

    ArtworkImage {
        objectName: "ribbonPosterArtwork"
        anchors.fill: parent
        radius: poster.radius
        squareBottom: poster.squareBottom
        source: poster.source
        placeholderColor: AppTheme.surfaceContainerHighest
        failureColor: AppTheme.surfaceContainerHighest
    }

    RecentlyAddedBadge {
        objectName: "posterRibbon"
        visible: poster.ribbonShown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        cornerRadius: poster.squareBottom ? 0 : poster.radius
        roundBottomOnly: true
    }
}
