import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A small rounded chip of an episode tile: its label in small semi-bold type,
// in `labelColor` (a muted white unless given).
Rectangle {
    property string label
    property color labelColor: AppTheme.onArtworkSoft

    objectName: "_EpisodeChip"
    implicitWidth: chipLabel.implicitWidth + 16
    implicitHeight: chipLabel.implicitHeight + 8
    radius: height / 2
    color: AppTheme.episodeChipFill
    Accessible.role: Accessible.StaticText
    Accessible.name: label
    KLabel {
        id: chipLabel
        anchors.centerIn: parent
        text: parent.label
        color: parent.labelColor
        font: AppTheme.labelSmall
        Accessible.ignored: true
    }
}
