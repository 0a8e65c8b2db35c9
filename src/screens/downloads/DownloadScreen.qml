import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Kivelo

// Every download with its picture, title, progress and state, narrowed by a
// search on the title; each row pauses, resumes, retries, deletes or plays
// its task, and the top bar stops or restarts all of them. The rows follow
// the download service's latest list.
Page {
    id: page
    objectName: "downloadScreen"
    title: qsTr("Downloads")
    Accessible.name: title
    background: Rectangle { color: AppTheme.screenBackground }

    DownloadScreenController {
        id: controller
        objectName: "downloadController"
    }

    Component.onCompleted: controller.start()
    function firstControl() { return field }

    header: ScreenHeader {
        KLabel {
            objectName: "downloadsTitle"
            Layout.fillWidth: true
            text: page.title
            color: AppTheme.appBarForeground
            font: AppTheme.titleLarge
            elide: Text.ElideRight
        }
        KIconButton {
            objectName: "stopAllButton"
            iconName: "stop_circle"
            tip: qsTr("Force stop all")
            onClicked: controller.pauseAll()
        }
        KIconButton {
            objectName: "resumeAllButton"
            iconName: "play_circle"
            tip: qsTr("Force resume all")
            onClicked: controller.resumeAll()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.leftMargin: AppTheme.space250
        anchors.rightMargin: AppTheme.space250
        anchors.topMargin: AppTheme.space200
        spacing: AppTheme.space100

        KSearchField {
            id: field
            objectName: "downloadSearchField"
            Layout.fillWidth: true
            dense: true
            hint: qsTr("Search downloads")
            showClear: !controller.queryBlank
            onTextChanged: controller.query = text
        }

        AbstractButton {
            id: clearHistory
            objectName: "clearHistoryButton"
            Layout.alignment: Qt.AlignRight
            text: qsTr("Clear history")
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            leftPadding: AppTheme.space150
            rightPadding: AppTheme.space175
            topPadding: AppTheme.space100
            bottomPadding: AppTheme.space100
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: controller.clearHistory()

            contentItem: RowLayout {
                spacing: AppTheme.space100
                VectorIcon {
                    Layout.preferredWidth: AppTheme.iconM
                    Layout.preferredHeight: AppTheme.iconM
                    name: "delete_sweep"
                    color: AppTheme.textButtonForeground
                }
                KLabel {
                    text: clearHistory.text
                    font: AppTheme.textButtonFont
                    color: AppTheme.textButtonForeground
                    Accessible.ignored: true
                }
            }

            background: PressableSurface {
                target: clearHistory
                implicitHeight: AppTheme.controlHeightM
                radius: height / 2
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            PageMessage {
                objectName: "downloadsEmpty"
                visible: controller.empty
                text: qsTr("No downloads yet.")
                color: AppTheme.mutedText
            }

            ListView {
                id: list
                objectName: "downloadList"
                anchors.fill: parent
                visible: !controller.empty
                clip: true
                spacing: AppTheme.space150
                topMargin: AppTheme.space050
                bottomMargin: AppTheme.space225
                boundsBehavior: Flickable.StopAtBounds
                model: controller.tasks
                ScrollBar.vertical: ScrollBar {}

                delegate: Control {
                    id: row
                    required property string taskId
                    required property string title
                    required property string thumbnailUrl
                    required property bool hasThumbnail
                    required property real progress
                    required property string stateText
                    required property string actionName
                    required property string actionIcon
                    required property string failureText

                    objectName: "downloadRow"
                    width: ListView.view.width - 12
                    padding: AppTheme.space150
                    Accessible.role: Accessible.ListItem
                    Accessible.name: title

                    background: Rectangle {
                        radius: AppTheme.listRowRadius
                        color: AppTheme.surface
                    }

                    contentItem: RowLayout {
                        spacing: AppTheme.space175

                        ArtworkImage {
                            objectName: "downloadThumbnail"
                            visible: row.hasThumbnail
                            Layout.preferredWidth: 56
                            Layout.preferredHeight: 72
                            radius: AppTheme.radiusXl
                            source: row.hasThumbnail ? row.thumbnailUrl : ""
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.alignment: Qt.AlignVCenter
                            spacing: AppTheme.space100

                            KLabel {
                                objectName: "downloadTitle"
                                Layout.fillWidth: true
                                text: row.title
                                color: AppTheme.onSurface
                                font: AppTheme.titleMedium
                                maximumLineCount: 1
                                elide: Text.ElideRight
                            }
                            ProgressBar {
                                id: bar
                                objectName: "downloadProgress"
                                Layout.fillWidth: true
                                from: 0
                                to: 1
                                value: row.progress
                                Accessible.name: row.title
                                background: Rectangle {
                                    implicitHeight: 6
                                    radius: 3
                                    color: AppTheme.surfaceContainerHighest
                                }
                                contentItem: Item {
                                    implicitHeight: 6
                                    Rectangle {
                                        width: bar.visualPosition * parent.width
                                        height: parent.height
                                        radius: 3
                                        color: AppTheme.progressColor
                                    }
                                }
                            }
                            KLabel {
                                objectName: "downloadState"
                                Layout.fillWidth: true
                                text: row.stateText
                                color: AppTheme.mutedText
                                font: AppTheme.bodySmall
                                elide: Text.ElideRight
                            }
                            KLabel {
                                objectName: "downloadFailure"
                                Layout.fillWidth: true
                                visible: row.failureText !== ""
                                text: row.failureText
                                color: AppTheme.mutedText
                                font: AppTheme.bodySmall
                                elide: Text.ElideRight
                            }
                        }

                        KIconButton {
                            objectName: "downloadActionButton"
                            iconName: row.actionIcon
                            tip: row.actionName
                            onClicked: controller.runAction(row.taskId)
                        }
                        KIconButton {
                            objectName: "downloadDeleteButton"
                            iconName: "delete"
                            tip: qsTr("Delete")
                            onClicked: controller.remove(row.taskId)
                        }
                    }
                }
            }
        }
    }
}
