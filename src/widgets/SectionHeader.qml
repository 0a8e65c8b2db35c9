import QtQuick
import Kivelo

// The title line above a row: one line, bold and white; a long title takes
// the full width and is cut with an ellipsis.
KLabel {
    property string title

    text: title
    color: AppTheme.onBackground
    font: AppTheme.sectionTitleFont
    elide: Text.ElideRight
    maximumLineCount: 1
    Accessible.role: Accessible.Heading
    Accessible.name: title
}
