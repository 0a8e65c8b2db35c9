import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The filled search field of the browse screens: an optional search icon at
// its start and, while `showClear` holds, a cross button at its end that
// empties the field (and with it whatever follows its text).
KTextField {
    id: field
    property bool searchIcon: false
    property bool showClear: false
    property bool dense: false

    leftPadding: searchIcon ? 44 : AppTheme.textFieldPaddingHorizontal
    rightPadding: showClear ? 46 : AppTheme.textFieldPaddingHorizontal
    topPadding: dense ? AppTheme.denseFieldPaddingVertical : AppTheme.textFieldPaddingVertical
    bottomPadding: dense ? AppTheme.denseFieldPaddingVertical : AppTheme.textFieldPaddingVertical
    selectByMouse: true
    inputMethodHints: Qt.ImhNoPredictiveText

    VectorIcon {
        objectName: "searchFieldIcon"
        visible: field.searchIcon
        x: 14
        anchors.verticalCenter: parent.verticalCenter
        width: AppTheme.iconM
        height: AppTheme.iconM
        name: "search"
        color: AppTheme.mutedText
    }

    KIconButton {
        objectName: "clearSearchButton"
        visible: field.showClear
        anchors.right: parent.right
        anchors.rightMargin: AppTheme.space050
        anchors.verticalCenter: parent.verticalCenter
        implicitWidth: AppTheme.controlHeightS
        implicitHeight: AppTheme.controlHeightS
        iconName: "close"
        iconColor: AppTheme.mutedText
        tip: qsTr("Clear search")
        focusPolicy: Qt.NoFocus
        onClicked: field.clear()
    }
}
