import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// An icon before a label, centred: the content of the hero's buttons.
Item {
    id: iconText
    property string iconName
    property bool iconFilled: false
    property string text
    property font font
    property color color

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    Row {
        id: row
        anchors.centerIn: parent
        spacing: AppTheme.space100
        VectorIcon {
            anchors.verticalCenter: parent.verticalCenter
            width: AppTheme.iconM
            height: AppTheme.iconM
            name: iconText.iconName
            filled: iconText.iconFilled
            color: iconText.color
        }
        KLabel {
            anchors.verticalCenter: parent.verticalCenter
            text: iconText.text
            font: iconText.font
            color: iconText.color
            Accessible.ignored: true
        }
    }
}
