import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// "More": one entry, which closes the sheet only when the title's page
// could be opened.
DetailSheet {
    id: sheet
    required property DetailScreenController controller

    objectName: "moreDrawer"
    bottomPadding: 18

    Column {
        objectName: "moreSheet"
        width: parent.width
        spacing: 4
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
                leftPadding: 24
                spacing: 16
                VectorIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 24
                    height: 24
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
