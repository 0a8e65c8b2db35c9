import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// Stands in for a screen that is not built yet: its name and a way back.
Page {
    id: page
    objectName: "placeholderScreen"
    Accessible.name: title
    background: Rectangle { color: AppTheme.screenBackground }

    header: Rectangle {
        implicitHeight: 68
        color: AppTheme.screenBackground
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 24
            spacing: 12
            KIconButton {
                objectName: "backButton"
                iconName: "arrow_back"
                tip: "Back"
                onClicked: Navigator.pop()
            }
            KLabel {
                objectName: "placeholderTitle"
                Layout.fillWidth: true
                text: page.title
                color: AppTheme.appBarForeground
                font: AppTheme.titleLarge
                elide: Text.ElideRight
            }
        }
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: AppTheme.divider
        }
    }
}
