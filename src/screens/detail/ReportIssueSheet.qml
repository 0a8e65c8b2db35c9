import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// "Report": a text that starts empty each time, "Cancel" and "Submit"; the
// sheet closes once the controller has stored the report.
DetailSheet {
    id: sheet
    required property DetailScreenController controller

    objectName: "reportDrawer"
    bottomPadding: AppTheme.space300
    onAboutToShow: reportField.text = ""
    onOpened: reportField.forceActiveFocus()

    Connections {
        target: sheet.controller
        function onReportStored() { sheet.close() }
    }

    FontMetrics {
        id: reportMetrics
        font: AppTheme.bodyLarge
    }

    Column {
        id: reportColumn
        objectName: "reportSheet"
        // At most 640 wide, centred on wide windows.
        readonly property real contentWidth: Math.min(parent.width - 48, 640)
        width: parent.width
        spacing: AppTheme.space175

        SheetHandle {}
        KLabel {
            objectName: "reportHeading"
            x: (parent.width - width) / 2
            width: reportColumn.contentWidth
            text: qsTr("Report an issue")
            color: AppTheme.onArtwork
            font: AppTheme.titleLarge
            Accessible.role: Accessible.Heading
        }
        ScrollView {
            id: reportScroll
            x: (parent.width - width) / 2
            width: reportColumn.contentWidth
            // Grows with the text up to four lines, then scrolls.
            height: Math.min(reportField.implicitHeight,
                             4 * reportMetrics.height + reportField.topPadding
                             + reportField.bottomPadding)
            background: Rectangle {
                radius: AppTheme.textFieldRadius
                color: AppTheme.textFieldFillOnCard
                border.width: reportField.activeFocus ? 1 : 0
                border.color: AppTheme.primary
            }
            TextArea {
                id: reportField
                objectName: "reportText"
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                placeholderText: qsTr("Describe the issue...")
                placeholderTextColor: AppTheme.mutedText
                color: AppTheme.onSurface
                selectionColor: AppTheme.textSelection
                selectedTextColor: AppTheme.onSurface
                font: AppTheme.bodyLarge
                leftPadding: AppTheme.textFieldPaddingHorizontal
                rightPadding: AppTheme.textFieldPaddingHorizontal
                topPadding: AppTheme.textFieldPaddingVertical
                bottomPadding: AppTheme.textFieldPaddingVertical
                background: null
                Accessible.name: placeholderText
                Accessible.description: placeholderText
            }
        }
        Row {
            x: (parent.width - width) / 2
            width: reportColumn.contentWidth
            spacing: AppTheme.space150
            KOutlinedButton {
                objectName: "reportCancel"
                width: (parent.width - parent.spacing) / 2
                text: qsTr("Cancel")
                onClicked: sheet.close()
            }
            KButton {
                objectName: "reportSubmit"
                width: (parent.width - parent.spacing) / 2
                text: qsTr("Submit")
                onClicked: sheet.controller.submitReport(reportField.text)
            }
        }
    }
}
