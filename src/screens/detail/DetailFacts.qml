import QtQuick
import Kivelo

// "Overview" and "Details": 7 to 3 side by side when the body is wide, else
// stacked, `gap` apart either way. The details grid shows each of the
// controller's metadata entries as a label above its value.
Item {
    id: facts
    required property DetailScreenController controller
    required property bool wide
    // The title's description.
    property string overview
    property real gap: 16

    implicitHeight: wide ? Math.max(overviewCard.height, detailsCard.height)
                         : overviewCard.height + gap + detailsCard.height
    height: implicitHeight

    TitledCard {
        id: overviewCard
        objectName: "overviewCard"
        width: facts.wide ? (parent.width - facts.gap) * 0.7 : parent.width
        heading: qsTr("Overview")
        KLabel {
            objectName: "overviewText"
            width: parent.width
            text: facts.overview
            color: AppTheme.textColor
            font: AppTheme.bodyLarge
            wrapMode: Text.Wrap
        }
    }
    TitledCard {
        id: detailsCard
        objectName: "detailsCard"
        x: facts.wide ? overviewCard.width + facts.gap : 0
        y: facts.wide ? 0 : overviewCard.height + facts.gap
        width: parent.width - x
        heading: qsTr("Details")
        Flow {
            objectName: "_MetadataGrid"
            width: parent.width
            spacing: AppTheme.space200
            Repeater {
                model: facts.controller.metadata
                Column {
                    required property var modelData
                    objectName: "_MetaItem"
                    width: 128
                    spacing: AppTheme.space050
                    Accessible.role: Accessible.StaticText
                    Accessible.name: modelData.accessibleName
                    KLabel {
                        width: parent.width
                        text: parent.modelData.label
                        color: AppTheme.mutedText
                        font: AppTheme.detailMetaLabelFont
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    KLabel {
                        objectName: "metaValue"
                        width: parent.width
                        text: parent.modelData.value
                        color: AppTheme.onArtwork
                        font: AppTheme.bodyMedium
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                }
            }
        }
    }
}
