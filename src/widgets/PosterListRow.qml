import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// One title of a list page (favourites, updates), as a raised row: its
// poster at the left with the "Recently Added" ribbon, and beside it the
// title, the facts line, an optional line under it, the starred rating with
// an optional note after it, and the page's own further lines (`lines`).
// The page names the parts for tests and tools (`posterName`, `titleName`…).
AbstractButton {
    id: row
    property url posterUrl
    property bool ribbonShown: false
    property real posterWidth
    property real posterHeight
    property string title
    property string facts
    /// A single line under the facts; none while empty.
    property string moreFacts
    property string ratingText
    property bool ratingShown: true
    /// After the rating, muted; none while empty.
    property string ratingNote
    /// Lines under the rating.
    default property alias lines: column.data

    property alias posterName: poster.objectName
    property alias titleName: titleLabel.objectName
    property alias factsName: factsLabel.objectName
    property alias moreFactsName: moreFactsLabel.objectName
    property alias ratingLineName: ratingLine.objectName
    property alias ratingName: ratingLabel.objectName
    property alias ratingNoteName: ratingNoteLabel.objectName

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: AppTheme.space150
    Accessible.role: Accessible.Button

    background: PressableSurface {
        target: row
        radius: AppTheme.listRowRadius
        fill: AppTheme.surface
    }

    contentItem: RowLayout {
        spacing: AppTheme.space200

        RibbonPoster {
            id: poster
            Layout.preferredWidth: row.posterWidth
            Layout.preferredHeight: row.posterHeight
            Layout.alignment: Qt.AlignTop
            source: row.posterUrl
            radius: AppTheme.listRowRadius
            ribbonShown: row.ribbonShown
        }

        ColumnLayout {
            id: column
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: AppTheme.space075

            KLabel {
                id: titleLabel
                Layout.fillWidth: true
                text: row.title
                color: AppTheme.onSurface
                font: AppTheme.titleMedium
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            KLabel {
                id: factsLabel
                Layout.fillWidth: true
                text: row.facts
                color: AppTheme.mutedText
                font: AppTheme.bodySmall
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            KLabel {
                id: moreFactsLabel
                Layout.fillWidth: true
                visible: row.moreFacts !== ""
                text: row.moreFacts
                color: AppTheme.mutedText
                font: AppTheme.bodySmall
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            RowLayout {
                id: ratingLine
                visible: row.ratingShown
                spacing: AppTheme.space075
                VectorIcon {
                    Layout.preferredWidth: AppTheme.iconXs
                    Layout.preferredHeight: AppTheme.iconXs
                    name: "star"
                    color: AppTheme.ratingStar
                }
                KLabel {
                    id: ratingLabel
                    text: row.ratingText
                    color: AppTheme.onSurface
                    font: AppTheme.bodySmall
                    Accessible.ignored: true
                }
                KLabel {
                    id: ratingNoteLabel
                    Layout.leftMargin: AppTheme.space075
                    visible: row.ratingNote !== ""
                    text: row.ratingNote
                    color: AppTheme.mutedText
                    font: AppTheme.bodySmall
                    Accessible.ignored: true
                }
            }
        }
    }
}
