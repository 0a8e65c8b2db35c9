import QtQuick
import Kivelo

// A horizontal row for desktop pointers. Like every Flickable it drags with
// the mouse, and a sideways wheel or touchpad swipe scrolls it. A plain
// vertical wheel is left to the page around it (so a page of rows still
// scrolls under the pointer); with Shift held it scrolls the row instead.
ListView {
    id: row
    orientation: ListView.Horizontal
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.HorizontalFlick
    // Left and Right move the focus from card to card, scrolling the row to
    // show it; Enter opens the focused card.
    Keys.onPressed: (event) => { event.accepted = CardKeys.handle(row, event.key) }

    WheelHandler {
        acceptedModifiers: Qt.ShiftModifier
        target: null
        onWheel: (event) => row.scrollSideways(event.angleDelta.y !== 0 ? event.angleDelta.y
                                                                        : event.angleDelta.x)
    }

    // One wheel notch (120) moves the row by 120 pixels, within its ends.
    function scrollSideways(delta) {
        const last = Math.max(row.originX, row.originX + row.contentWidth - row.width)
        row.contentX = Math.max(row.originX, Math.min(last, row.contentX - delta))
    }
}
