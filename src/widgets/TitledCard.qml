import QtQuick
import Kivelo

// A surface card with a heading above its content, which is a column of the
// card's children; the heading can be left out. The heading is the card's
// name for assistive technology either way.
SurfaceCard {
    id: titled
    property string heading
    property bool headingShown: true
    default property alias content: holder.data

    Accessible.name: heading
    Column {
        width: parent.width
        spacing: AppTheme.space175
        KLabel {
            objectName: "cardHeading"
            visible: titled.headingShown
            width: parent.width
            text: titled.heading
            color: AppTheme.onArtwork
            font: AppTheme.titleLarge
            elide: Text.ElideRight
            Accessible.role: Accessible.Heading
        }
        Column {
            id: holder
            width: parent.width
            spacing: AppTheme.space150
        }
    }
}
