import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The seasons and episodes of a show: a season drop-down above the selected
// season's episodes, a spinner while either list loads and a line when a
// season has none. Headed only when the body is wide.
TitledCard {
    id: section
    required property DetailScreenController controller
    required property bool wide

    objectName: "episodesCard"
    visible: section.controller.isTv
    heading: qsTr("Episodes")
    headingShown: section.wide

    LoadingBand {
        height: 120
        visible: section.controller.seasonsLoading
    }
    Column {
        objectName: "_TvSeasonsSection"
        visible: !section.controller.seasonsLoading && section.controller.seasonNames.length > 0
        width: parent.width
        spacing: AppTheme.space175

        Item {
            width: parent.width
            height: seasonPicker.height
            ComboBox {
                id: seasonPicker
                objectName: "seasonPicker"
                anchors.right: parent.right
                implicitWidth: Math.max(180, implicitContentWidth + leftPadding + rightPadding)
                implicitHeight: 42
                leftPadding: AppTheme.space200
                rightPadding: 44
                font: AppTheme.labelLarge
                model: section.controller.seasonNames
                currentIndex: section.controller.selectedSeasonIndex
                onActivated: (index) => section.controller.selectSeason(index)
                Accessible.name: qsTr("Season")
                Accessible.description: displayText

                contentItem: KLabel {
                    text: seasonPicker.displayText
                    font: seasonPicker.font
                    color: AppTheme.onArtwork
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
                indicator: VectorIcon {
                    x: seasonPicker.width - width - AppTheme.space175
                    y: (seasonPicker.height - height) / 2
                    width: AppTheme.iconM
                    height: AppTheme.iconM
                    name: "expand_more"
                    color: AppTheme.onArtwork
                }
                background: Rectangle {
                    radius: AppTheme.radiusXl
                    color: seasonPicker.hovered || seasonPicker.down
                           ? AppTheme.glassButtonHoverFill : AppTheme.detailChipFill
                    border.width: seasonPicker.visualFocus ? 2 : 1
                    border.color: seasonPicker.visualFocus ? AppTheme.onSurface
                                                           : AppTheme.detailChipBorder
                }
                delegate: KMenuItem {
                    required property int index
                    required property string modelData
                    objectName: "seasonOption"
                    width: seasonPicker.width - 12
                    text: modelData
                    highlighted: seasonPicker.highlightedIndex === index
                }
                popup: Popup {
                    y: seasonPicker.height + 4
                    width: seasonPicker.width
                    implicitHeight: Math.min(contentItem.implicitHeight + 12, 360)
                    padding: AppTheme.space075
                    contentItem: ListView {
                        clip: true
                        implicitHeight: contentHeight
                        model: seasonPicker.popup.visible ? seasonPicker.delegateModel : null
                        currentIndex: seasonPicker.highlightedIndex
                        boundsBehavior: Flickable.StopAtBounds
                    }
                    background: Rectangle {
                        radius: AppTheme.menuRadius
                        color: AppTheme.sheetBackground
                        border.width: 1
                        border.color: AppTheme.divider
                    }
                }
            }
        }

        LoadingBand {
            height: 140
            visible: section.controller.episodesLoading
        }
        KLabel {
            objectName: "noEpisodes"
            visible: !section.controller.episodesLoading
                     && section.controller.episodes.count === 0
            width: parent.width
            text: qsTr("No episodes available")
            color: AppTheme.onArtworkSoft
            font: AppTheme.bodyLarge
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }
        Column {
            objectName: "episodeList"
            visible: !section.controller.episodesLoading && section.controller.episodes.count > 0
            width: parent.width
            spacing: AppTheme.space150

            Repeater {
                model: section.controller.episodes
                delegate: EpisodeTile {
                    width: parent.width
                    controller: section.controller
                }
            }
        }
    }
}
