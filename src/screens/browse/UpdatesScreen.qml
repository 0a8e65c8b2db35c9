import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// Every title that counts as recently added, newest first. Asked for again
// each time the page is shown anew.
Item {
    id: page
    required property SharedMovieRepository repository
    property bool shown: false

    readonly property int sideMargin: 24

    UpdatesScreenController {
        id: controller
        objectName: "updatesController"
        repository: page.repository
        shown: page.shown
    }

    KSpinner {
        anchors.centerIn: parent
        visible: controller.busy
    }

    KLabel {
        objectName: "updatesMessage"
        anchors.centerIn: parent
        visible: !controller.busy && controller.message !== ""
        text: controller.message
        color: AppTheme.onSurface
        font: AppTheme.bodyLarge
        Accessible.role: Accessible.StaticText
        Accessible.name: text
    }

    ListView {
        id: list
        objectName: "updatesList"
        anchors.fill: parent
        anchors.leftMargin: page.sideMargin
        anchors.rightMargin: page.sideMargin
        topMargin: 20
        bottomMargin: 20
        spacing: 12
        clip: true
        visible: controller.message === ""
        model: controller.titles
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        delegate: AbstractButton {
            id: row
            required property int index
            required property string name
            required property string posterUrl
            required property string facts
            required property string ratingText
            required property string kind

            objectName: "updatesRow"
            width: ListView.view.width
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            padding: 12
            Accessible.role: Accessible.Button
            Accessible.name: name
            // The lines under the name: year and genres, the starred rating
            // and the kind.
            Accessible.description: facts + "\n\u2605 " + ratingText + "\n" + kind
            onClicked: controller.open(index)

            background: Rectangle {
                radius: AppTheme.listRowRadius
                color: row.down ? AppTheme.pressedShade(AppTheme.surface)
                                : row.hovered ? AppTheme.hoverShade(AppTheme.surface)
                                              : AppTheme.surface
                border.width: row.visualFocus ? 2 : 0
                border.color: AppTheme.onSurface
            }

            contentItem: RowLayout {
                spacing: 16

                // Updates are recent by definition: the ribbon always shows.
                RibbonPoster {
                    objectName: "updatesPoster"
                    Layout.preferredWidth: 104
                    Layout.preferredHeight: 140
                    Layout.alignment: Qt.AlignTop
                    source: row.posterUrl
                    radius: AppTheme.listRowRadius
                    ribbonShown: true
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    spacing: 6

                    KLabel {
                        objectName: "updatesName"
                        Layout.fillWidth: true
                        text: row.name
                        color: AppTheme.onSurface
                        font: AppTheme.titleMedium
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    KLabel {
                        objectName: "updatesFacts"
                        Layout.fillWidth: true
                        text: row.facts
                        color: AppTheme.mutedText
                        font: AppTheme.bodySmall
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        Accessible.ignored: true
                    }
                    RowLayout {
                        spacing: 6
                        VectorIcon {
                            Layout.preferredWidth: 16
                            Layout.preferredHeight: 16
                            name: "star"
                            color: AppTheme.ratingStar
                        }
                        KLabel {
                            objectName: "updatesRating"
                            text: row.ratingText
                            color: AppTheme.onSurface
                            font: AppTheme.bodySmall
                            Accessible.ignored: true
                        }
                        KLabel {
                            objectName: "updatesKind"
                            Layout.leftMargin: 6
                            text: row.kind
                            color: AppTheme.mutedText
                            font: AppTheme.bodySmall
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }
    }
}
