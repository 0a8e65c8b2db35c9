import QtQuick
import QtQuick.Controls
import Kivelo

ApplicationWindow {
    id: app
    title: "Ombrine Desktop"
    width: 1280
    height: 800
    minimumWidth: 640
    minimumHeight: 480
    visible: true
    color: AppTheme.screenBackground

    StackView {
        id: stack
        objectName: "screenStack"
        anchors.fill: parent
        initialItem: CatalogueScreen {}
    }
}
