import QtQuick
import Kivelo

// The drag handle at the top of a bottom sheet: a short rounded bar centred
// in a band as wide as the sheet.
Item {
    width: parent ? parent.width : 0
    height: 20
    Rectangle {
        anchors.centerIn: parent
        width: 40
        height: 4
        radius: AppTheme.radiusXxs
        color: AppTheme.sheetHandle
    }
}
