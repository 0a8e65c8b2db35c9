import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivelo

// The track dialog: audio and subtitles on two tabs, or the one list that has entries
// under its title. Choices stay pending and go to the engine together on "OK".
Popup {
    id: trackDialog
    required property PlayerScreenController controller

    /// Opens on the first tab, whichever tab was shown last time.
    function openOnFirstTab() {
        trackTabs.currentIndex = 0
        optionList.currentIndex = 0
        open()
    }
    // The keys: Tab moves between the tabs, the options and the buttons; the
    // arrows move within the tabs or the options; Enter or Space picks; Esc
    // closes without applying.
    onOpened: optionList.forceActiveFocus(Qt.TabFocusReason)

    objectName: "trackDialog"
    modal: true
    focus: true
    anchors.centerIn: T.Overlay.overlay
    width: Math.min(640, parent.width - 32)
    height: Math.min(420, parent.height - 32)
    padding: AppTheme.space250
    T.Overlay.modal: Rectangle { color: AppTheme.sheetDim }

    background: Rectangle {
        color: AppTheme.sheetBackground
        radius: AppTheme.radiusXxl
        border.width: 1
        border.color: AppTheme.divider
    }
    contentItem: ColumnLayout {
        spacing: 0
        KLabel {
            text: qsTr("Select Track")
            color: AppTheme.playerForeground
            font: AppTheme.playerDialogTitleFont
        }
        Item { implicitHeight: 12 }
        KLabel {
            objectName: "trackSectionTitle"
            visible: !trackDialog.controller.trackTabs
            text: trackDialog.controller.trackSectionTitle
            color: AppTheme.primary
            font: AppTheme.labelLarge
            bottomPadding: AppTheme.space100
        }
        TabBar {
            id: trackTabs
            objectName: "trackTabs"
            visible: trackDialog.controller.trackTabs
            Layout.fillWidth: true
            background: null
            Repeater {
                // The key names the tab for tests and stays English; the label is shown.
                model: [{ key: "Audio", label: qsTr("Audio") }, { key: "Subtitles", label: qsTr("Subtitles") }]
                TabButton {
                    id: tab
                    required property var modelData
                    required property int index
                    objectName: "trackTab_" + modelData.key
                    text: modelData.label
                    focusPolicy: Qt.StrongFocus
                    Accessible.name: modelData.label
                    contentItem: KLabel {
                        text: tab.text
                        horizontalAlignment: Text.AlignHCenter
                        color: tab.checked ? AppTheme.primary : AppTheme.playerSoftText
                        font: AppTheme.labelLarge
                    }
                    background: Item {
                        Rectangle {
                            anchors.fill: parent
                            radius: AppTheme.radiusXs
                            color: "transparent"
                            border.width: tab.visualFocus ? 2 : 0
                            border.color: AppTheme.playerForeground
                        }
                        Rectangle {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            anchors.bottom: parent.bottom
                            height: 2
                            color: AppTheme.primary
                            visible: tab.checked
                        }
                    }
                }
            }
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: AppTheme.divider
        }
        Item { implicitHeight: 2 }
        ListView {
            id: optionList
            objectName: "trackOptions"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}
            // Up and Down move between the options of the list shown.
            keyNavigationEnabled: true
            currentIndex: 0
            readonly property bool audio: trackDialog.controller.trackTabs ? trackTabs.currentIndex === 0
                                                                           : trackDialog.controller.trackSectionIsAudio
            model: audio ? trackDialog.controller.audioOptions : trackDialog.controller.subtitleOptions
            delegate: Column {
                id: optionRow
                required property var modelData
                required property int index
                width: optionList.width
                Rectangle {
                    width: parent.width
                    height: 1
                    color: AppTheme.divider
                    visible: optionRow.index > 0
                }
                TrackOptionTile {
                    objectName: "trackOption_" + optionRow.modelData.label
                    width: parent.width
                    // Tab enters the list on one option; the arrows move from there.
                    focus: optionRow.ListView.isCurrentItem
                    activeFocusOnTab: optionRow.ListView.isCurrentItem
                    Keys.onUpPressed: (event) => { event.accepted = optionList.currentIndex > 0; optionList.decrementCurrentIndex() }
                    Keys.onDownPressed: (event) => { event.accepted = optionList.currentIndex < optionList.count - 1; optionList.incrementCurrentIndex() }
                    text: optionRow.modelData.label
                    selected: optionRow.modelData.selected
                    onClicked: optionList.audio ? trackDialog.controller.choosePendingAudio(optionRow.modelData.id)
                                                : trackDialog.controller.choosePendingSubtitle(optionRow.modelData.id)
                }
            }
        }
        Item { implicitHeight: 14 }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: AppTheme.space200
            TrackDialogButton {
                objectName: "trackCancel"
                text: qsTr("Cancel")
                onClicked: trackDialog.close()
            }
            TrackDialogButton {
                objectName: "trackOk"
                text: qsTr("OK")
                filled: true
                onClicked: {
                    trackDialog.controller.applyTrackChoice()
                    trackDialog.close()
                }
            }
        }
    }
}
