import QtQuick
import Kivelo

// A horizontal row for desktop pointers. Like every Flickable it drags with
// the mouse, and a sideways wheel or touchpad swipe scrolls it. A plain
// vertical wheel is left to the page around it (so a page of rows still
// scrolls under the pointer); with Shift held it scrolls the row instead.
// Buttons beside it move it a page at a time (`scrollPage`).
ListView {
    id: row
    /// How far `scrollPage` moves the row.
    property real pageStep: 380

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

    NumberAnimation {
        id: pageScroll
        target: row
        property: "contentX"
        duration: 320
        easing.type: Easing.OutCubic
    }

    /// `x` kept within the row's ends, its margins included.
    function clampedX(x) {
        const first = row.originX - row.leftMargin
        const last = Math.max(first, row.originX + row.contentWidth + row.rightMargin - row.width)
        return Math.max(first, Math.min(last, x))
    }

    // One wheel notch (120) moves the row by 120 pixels, within its ends.
    function scrollSideways(delta) {
        pageScroll.stop()
        row.contentX = row.clampedX(row.contentX - delta)
    }

    /// Moves the row a page towards its end (`direction` 1) or its start
    /// (-1), within its ends, over 320 ms; nothing while it is not laid out.
    function scrollPage(direction) {
        if (!row.visible || row.width <= 0 || row.count === 0)
            return
        pageScroll.stop()
        pageScroll.from = row.contentX
        pageScroll.to = row.clampedX(row.contentX + direction * row.pageStep)
        pageScroll.start()
    }
}
