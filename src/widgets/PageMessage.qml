import QtQuick
import Kivelo

// A message in the middle of a page: why there is nothing to show, or that
// something went wrong. Read out as static text.
KLabel {
    anchors.centerIn: parent
    color: AppTheme.onSurface
    font: AppTheme.bodyLarge
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
