import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

// The bar across the top: logo, tabs, free space, downloads, search, avatar.
Rectangle {
    id: bar
    required property HomeScreenController home

    /// The tab button at `index`.
    function tabButton(index) { return tabs.itemAt(index) }

    implicitHeight: AppTheme.barHeight
    color: AppTheme.screenBackground

    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppTheme.divider
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: AppTheme.space300
        anchors.rightMargin: AppTheme.space250
        spacing: AppTheme.space050

        Image {
            objectName: "navLogo"
            Layout.preferredHeight: 30
            Layout.preferredWidth: 30 * 577 / 161
            Layout.rightMargin: AppTheme.space250
            source: "qrc:/assets/images/logo.png"
            sourceSize.height: 60
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
            Accessible.role: Accessible.Graphic
            Accessible.name: "Kivelo"
        }

        Repeater {
            id: tabs
            model: bar.home.tabLabels
            NavButton {
                required property int index
                required property string modelData
                objectName: "navTab" + index
                // As wide as its label while the bar has room; in a narrow
                // window (or a longer language) the tabs give way together
                // and cut their labels, so the buttons after them stay in it.
                // Whole pixels, rounded up as the layout rounds a fixed
                // width: a rounded-down width would cut a label that fits.
                Layout.fillWidth: true
                Layout.preferredWidth: Math.ceil(implicitWidth)
                Layout.maximumWidth: Math.ceil(implicitWidth)
                Layout.minimumWidth: AppTheme.controlHeightM
                text: modelData
                selected: bar.home.selectedTab === index
                onClicked: bar.home.selectTab(index)
            }
        }

        Item { Layout.fillWidth: true }

        KIconButton {
            objectName: "downloadsButton"
            iconName: "download"
            tip: qsTr("Downloads")
            onClicked: bar.home.openDownloads()
        }
        KIconButton {
            objectName: "searchButton"
            iconName: "search"
            tip: qsTr("Search")
            onClicked: bar.home.openSearch()
        }

        AbstractButton {
            id: avatar
            objectName: "avatarButton"
            Layout.leftMargin: AppTheme.space100
            implicitWidth: 34
            implicitHeight: 34
            hoverEnabled: true
            focusPolicy: Qt.StrongFocus
            Accessible.name: bar.home.displayName
            onClicked: accountMenu.open()

            contentItem: KLabel {
                objectName: "avatarInitial"
                text: bar.home.initial
                color: AppTheme.onPrimary
                font: AppTheme.avatarInitialFont
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                Accessible.ignored: true
            }
            background: PressableSurface {
                target: avatar
                radius: width / 2
                fill: AppTheme.primary
            }

            Menu {
                id: accountMenu
                objectName: "accountMenu"
                y: avatar.height + 8
                x: avatar.width - width
                padding: AppTheme.space075
                background: Rectangle {
                    implicitWidth: 200
                    radius: AppTheme.menuRadius
                    color: AppTheme.surfaceContainerHighest
                    border.width: 1
                    border.color: AppTheme.divider
                }

                KMenuItem {
                    objectName: "profileItem"
                    text: bar.home.displayName
                    enabled: false
                }
                KMenuItem {
                    objectName: "logoutItem"
                    text: qsTr("Logout")
                    onTriggered: bar.home.logout()
                }
            }
        }
    }
}
