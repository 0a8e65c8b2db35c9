import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// "More": one entry, which closes the sheet only when the title's page
// could be opened.
DetailSheet {
    id: sheet
    required property DetailScreenController controller

    objectName: "moreDrawer"
    bottomPadding: AppTheme.space225

    Column {
        objectName: "moreSheet"
        width: parent.width
        spacing: AppTheme.space050
        SheetHandle {}
        AbstractButton {
            id: moreInfo
            objectName: "moreInfo"
            width: parent.width
            height: 56
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            text: qsTr("More Info")
            Accessible.role: Accessible.Button
            Accessible.name: text
            onClicked: {
                if (sheet.controller.openMoreInfo())
                    sheet.close()
            }
            contentItem: Row {
                leftPadding: AppTheme.space300
                spacing: AppTheme.space200
                VectorIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: AppTheme.iconXl
                    height: AppTheme.iconXl
                    name: "info"
                    color: AppTheme.onArtwork
                }
                KLabel {
                    anchors.verticalCenter: parent.verticalCenter
                    text: moreInfo.text
                    color: AppTheme.onArtwork
                    font: AppTheme.bodyLarge
                    Accessible.ignored: true
                }
            }
            background: PressableSurface { target: moreInfo }
        }
    }
}
