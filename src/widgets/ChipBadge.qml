import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A rounded chip with one line of white text, cut with an ellipsis at
// `maxWidth`; it is a button only when `tappable`.
AbstractButton {
    id: chip
    property bool tappable: true
    property real maxWidth: Number.POSITIVE_INFINITY

    width: Math.min(implicitWidth, maxWidth)
    hoverEnabled: tappable
    focusPolicy: tappable ? Qt.StrongFocus : Qt.NoFocus
    Accessible.role: tappable ? Accessible.Button : Accessible.StaticText
    Accessible.name: text
    font: AppTheme.labelLarge
    leftPadding: AppTheme.space150
    rightPadding: AppTheme.space150
    topPadding: AppTheme.space075
    bottomPadding: AppTheme.space075

    contentItem: KLabel {
        text: chip.text
        font: chip.font
        color: AppTheme.onArtwork
        elide: Text.ElideRight
        maximumLineCount: 1
        verticalAlignment: Text.AlignVCenter
        Accessible.ignored: true
    }
    background: Rectangle {
        radius: height / 2
        color: chip.tappable && (chip.hovered || chip.down) ? AppTheme.glassButtonHoverFill
                                                            : AppTheme.detailChipFill
        border.width: chip.visualFocus ? 2 : 1
        border.color: chip.visualFocus ? AppTheme.onSurface : AppTheme.detailChipBorder
    }
}
