import QtQuick
import QtQuick.Controls
import Kivelo

// One tab of the navigation bar in the theme's tab style: a bold label,
// the accent colour and the indicator under it when selected. A tab
// button, so assistive technology announces it as a tab.
TabButton {
    id: navButton
    property bool selected: false

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    leftPadding: AppTheme.space150
    rightPadding: AppTheme.space150
    topPadding: AppTheme.space100
    bottomPadding: AppTheme.space100
    font: AppTheme.navTabFont
    checkable: false
    Accessible.name: text
    Accessible.selected: selected

    contentItem: KLabel {
        id: navLabel
        text: navButton.text
        font: navButton.font
        color: navButton.selected ? AppTheme.navTabSelectedLabel
                                  : AppTheme.navTabUnselectedLabel
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        Accessible.ignored: true

        // As wide as the label, just below it.
        Rectangle {
            objectName: "navTabIndicator"
            visible: navButton.selected
            x: 0
            y: navLabel.height + (navButton.bottomPadding - height) / 2
            width: navLabel.contentWidth
            height: AppTheme.tabIndicatorWeight
            radius: height / 2
            color: AppTheme.tabIndicator
        }
    }
    background: PressableSurface {
        target: navButton
        radius: AppTheme.navTabRadius
    }
}
