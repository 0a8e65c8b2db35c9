import QtQuick
import Kivelo

// A loading indicator centred in a band as wide as its column; the user of
// the band gives its height.
Item {
    objectName: "loadingBand"
    width: parent ? parent.width : 0
    KSpinner {
        anchors.centerIn: parent
    }
}
