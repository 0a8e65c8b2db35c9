import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// One title of the draw: poster on top, name, kind and facts below.
AbstractButton {
    id: card
    required property int index
    required property string name
    required property string posterUrl
    required property string kind
    required property string facts
    required property bool recentlyAdded
    required property string details

    objectName: "randomCard"
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    padding: 0
    Accessible.role: Accessible.Button
    Accessible.name: name
    // The lines under the name: the kind, then the year and genres.
    Accessible.description: details

    scale: hovered ? 1.03 : 1.0
    Behavior on scale {
        NumberAnimation { duration: 180 }
    }

    background: Rectangle {
        radius: AppTheme.randomCardRadius
        color: AppTheme.surface
        border.width: card.visualFocus ? 2 : 0
        border.color: AppTheme.onSurface
    }

    contentItem: ColumnLayout {
        spacing: 0

        RibbonPoster {
            objectName: "randomPoster"
            Layout.fillWidth: true
            Layout.fillHeight: true
            source: card.posterUrl
            radius: AppTheme.randomCardRadius
            squareBottom: true
            ribbonShown: card.recentlyAdded
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.margins: AppTheme.space150
            spacing: AppTheme.space050

            KLabel {
                objectName: "randomCardName"
                Layout.fillWidth: true
                text: card.name
                color: AppTheme.onBackground
                font: AppTheme.randomCardTitleFont
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            KLabel {
                objectName: "randomCardKind"
                Layout.fillWidth: true
                text: card.kind
                color: AppTheme.primary
                font: AppTheme.randomCardKindFont
                Accessible.ignored: true
            }
            KLabel {
                objectName: "randomCardFacts"
                Layout.fillWidth: true
                text: card.facts
                color: AppTheme.onBackgroundSoft
                font: AppTheme.bodySmall
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }
    }
}
