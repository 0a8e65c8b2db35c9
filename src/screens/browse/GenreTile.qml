import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// One tile: three picture columns, a shade, the genre's name and count.
AbstractButton {
    id: tile
    required property int index
    required property string name
    required property string countText
    required property var previews

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: name
    Accessible.description: countText
    scale: hovered ? 1.02 : 1.0
    z: hovered ? 1 : 0
    Behavior on scale { NumberAnimation { duration: 160 } }

    background: Item {
        KShadow {
            anchors.fill: parent
            radius: AppTheme.genreTileRadius
            elevation: tile.hovered ? 10 : 3
        }
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.genreTileRadius
            color: AppTheme.surface
        }
    }

    contentItem: Item {
        RoundedClip {
            anchors.fill: parent
            radius: AppTheme.genreTileRadius

            Row {
                anchors.fill: parent
                Repeater {
                    model: tile.previews
                    Item {
                        required property var modelData
                        width: parent.width / 3
                        height: parent.height
                        Rectangle {
                            anchors.fill: parent
                            color: AppTheme.genreTileEmptyColumn
                        }
                        ArtworkImage {
                            objectName: "genrePreview"
                            anchors.fill: parent
                            visible: modelData.present
                            source: modelData.posterUrl
                        }
                    }
                }
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 0.45; color: Qt.rgba(0, 0, 0, 0.25) }
                    GradientStop { position: 1.0; color: AppTheme.genreTileShade }
                }
            }
        }

        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: AppTheme.space200
            spacing: AppTheme.space025
            KLabel {
                objectName: "genreName"
                Layout.fillWidth: true
                text: tile.name
                color: AppTheme.onBackground
                font: AppTheme.genreTileNameFont
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.ignored: true
            }
            KLabel {
                objectName: "genreCount"
                Layout.fillWidth: true
                text: tile.countText
                color: AppTheme.onBackgroundSoft
                font: AppTheme.bodyMedium
                elide: Text.ElideRight
                Accessible.ignored: true
            }
        }

        Rectangle {
            objectName: "genreHoverMark"
            visible: tile.hovered
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: AppTheme.space150
            width: 36
            height: 36
            radius: width / 2
            color: AppTheme.primary
            VectorIcon {
                anchors.centerIn: parent
                width: AppTheme.iconM
                height: AppTheme.iconM
                name: "arrow_forward"
                color: AppTheme.onPrimary
            }
        }

        // The outline: the accent while hovered, the focus ring on keys.
        Rectangle {
            anchors.fill: parent
            radius: AppTheme.genreTileRadius
            color: "transparent"
            border.width: tile.visualFocus ? 2 : 1
            border.color: tile.visualFocus ? AppTheme.onSurface
                                           : tile.hovered ? AppTheme.primary : AppTheme.cardBorder
        }
    }
}
