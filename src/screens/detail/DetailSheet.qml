import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Kivelo

// A sheet of the detail page: it slides up from the window's bottom edge
// over a dimmed page, its upper corners rounded. The user sets its width and
// bottom padding.
Drawer {
    edge: Qt.BottomEdge
    // Opened by its button only, never by dragging from the window's edge.
    dragMargin: 0
    modal: true
    topPadding: AppTheme.space075
    leftPadding: 0
    rightPadding: 0
    T.Overlay.modal: Rectangle { color: AppTheme.sheetDim }
    background: Rectangle {
        color: AppTheme.sheetBackground
        radius: AppTheme.sheetRadius
        // Square lower corners: the sheet sits on the window's edge.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }
}
