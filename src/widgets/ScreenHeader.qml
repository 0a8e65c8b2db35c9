import QtQuick
import QtQuick.Layouts
import Kivelo

// The title bar of a screen opened over another: the back button, then in
// the same row what the screen puts there (a search field, its title, its
// buttons), over a hairline unless `divider` is off.
Rectangle {
    id: header
    /// What follows the back button.
    default property alias content: row.data
    property bool divider: true

    implicitHeight: AppTheme.barHeight
    color: AppTheme.screenBackground

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: AppTheme.space200
        anchors.rightMargin: AppTheme.space300
        spacing: AppTheme.space150
        KIconButton {
            objectName: "backButton"
            iconName: "arrow_back"
            tip: qsTr("Back")
            iconColor: AppTheme.appBarForeground
            onClicked: Navigator.pop()
        }
    }
    Rectangle {
        visible: header.divider
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppTheme.divider
    }
}
