import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Kivelo

// Said instead of the track dialog when the video has neither audio nor subtitle
// tracks to choose from.
Popup {
    id: noTracksDialog
    objectName: "noTracksDialog"
    modal: true
    focus: true
    anchors.centerIn: T.Overlay.overlay
    padding: AppTheme.space250
    T.Overlay.modal: Rectangle { color: AppTheme.sheetDim }
    background: Rectangle {
        color: AppTheme.sheetBackground
        radius: AppTheme.radiusXxl
    }
    contentItem: ColumnLayout {
        spacing: AppTheme.space200
        KLabel {
            text: qsTr("No audio or subtitle tracks found.")
            color: AppTheme.playerForeground
            font: AppTheme.bodyMedium
        }
        TrackDialogButton {
            Layout.alignment: Qt.AlignRight
            text: qsTr("OK")
            filled: true
            onClicked: noTracksDialog.close()
        }
    }
}
