import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

Page {
    id: page
    objectName: "homeScreen"
    background: Rectangle { color: AppTheme.screenBackground }

    HomeScreenController {
        id: controller
        objectName: "homeController"
    }
    Component.onCompleted: controller.start(page)

    // One tab of the navigation bar: a bold label, the accent colour when
    // selected. A tab button, so assistive technology announces it as a tab.
    component NavButton: TabButton {
        id: navButton
        property bool selected: false

        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        leftPadding: 12
        rightPadding: 12
        topPadding: 8
        bottomPadding: 8
        font.family: AppTheme.labelLarge.family
        font.pixelSize: 15
        font.weight: Font.Bold
        checkable: false
        Accessible.name: text
        Accessible.selected: selected

        contentItem: Label {
            text: navButton.text
            font: navButton.font
            color: navButton.selected ? AppTheme.primary : Qt.rgba(1, 1, 1, 0.72)
            verticalAlignment: Text.AlignVCenter
            Accessible.ignored: true
        }
        background: Rectangle {
            radius: 10
            color: navButton.down ? Qt.rgba(1, 1, 1, 0.10)
                                  : navButton.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
            border.width: navButton.visualFocus ? 2 : 0
            border.color: AppTheme.onSurface
        }
    }

    // The bar across the top: logo, tabs, free space, downloads, search, avatar.
    component TopNavBar: Rectangle {
        id: bar
        required property HomeScreenController home

        implicitHeight: 68
        color: AppTheme.screenBackground

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 1
            color: Qt.rgba(1, 1, 1, 0.06)
        }

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 24
            anchors.rightMargin: 20
            spacing: 4

            Image {
                objectName: "navLogo"
                Layout.preferredHeight: 30
                Layout.preferredWidth: 30 * 577 / 161
                Layout.rightMargin: 20
                source: "qrc:/assets/images/logo.png"
                sourceSize.height: 60
                fillMode: Image.PreserveAspectFit
                smooth: true
                mipmap: true
                Accessible.role: Accessible.Graphic
                Accessible.name: "Kivelo"
            }

            Repeater {
                model: bar.home.tabLabels
                NavButton {
                    required property int index
                    required property string modelData
                    objectName: "navTab" + index
                    text: modelData
                    selected: bar.home.selectedTab === index
                    onClicked: bar.home.selectTab(index)
                }
            }

            Item { Layout.fillWidth: true }

            KIconButton {
                objectName: "downloadsButton"
                iconName: "download"
                tip: "Downloads"
                onClicked: bar.home.openDownloads()
            }
            KIconButton {
                objectName: "searchButton"
                iconName: "search"
                tip: "Search"
                onClicked: bar.home.openSearch()
            }

            AbstractButton {
                id: avatar
                objectName: "avatarButton"
                Layout.leftMargin: 8
                implicitWidth: 34
                implicitHeight: 34
                hoverEnabled: true
                focusPolicy: Qt.StrongFocus
                Accessible.name: bar.home.displayName
                onClicked: accountMenu.open()

                contentItem: Label {
                    objectName: "avatarInitial"
                    text: bar.home.initial
                    color: "black"
                    font.family: AppTheme.bodyLarge.family
                    font.pixelSize: 16
                    font.weight: Font.ExtraBold
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    Accessible.ignored: true
                }
                background: Rectangle {
                    radius: width / 2
                    color: avatar.hovered ? Qt.lighter(AppTheme.primary, 1.12) : AppTheme.primary
                    border.width: avatar.visualFocus ? 2 : 0
                    border.color: AppTheme.onSurface
                }

                Menu {
                    id: accountMenu
                    objectName: "accountMenu"
                    y: avatar.height + 8
                    x: avatar.width - width
                    padding: 6
                    background: Rectangle {
                        implicitWidth: 200
                        radius: 12
                        color: AppTheme.surfaceContainerHighest
                        border.width: 1
                        border.color: Qt.rgba(1, 1, 1, 0.06)
                    }

                    KMenuItem {
                        objectName: "profileItem"
                        text: bar.home.displayName
                        enabled: false
                    }
                    KMenuItem {
                        objectName: "logoutItem"
                        text: "Logout"
                        onTriggered: bar.home.logout()
                    }
                }
            }
        }
    }

    header: TopNavBar {
        objectName: "topNavBar"
        home: controller
    }

    StackLayout {
        id: pages
        objectName: "homePages"
        anchors.fill: parent
        currentIndex: controller.selectedTab

        // The browse pages stand in as the plain catalogue list for now. The
        // first four report the catalogue they show.
        CatalogueScreen {
            title: "Home"
            repository: controller.repository
            onLoaded: controller.storeLatestCatalogue(movies)
            onOpenTitle: (row) => controller.openDetail(movies, row)
        }
        CatalogueScreen {
            title: "Movies"
            repository: controller.repository
            onLoaded: controller.storeLatestCatalogue(movies)
            onOpenTitle: (row) => controller.openDetail(movies, row)
        }
        CatalogueScreen {
            title: "TV Shows"
            repository: controller.repository
            onLoaded: controller.storeLatestCatalogue(movies)
            onOpenTitle: (row) => controller.openDetail(movies, row)
        }
        CatalogueScreen {
            title: "Random"
            repository: controller.repository
            onLoaded: controller.storeLatestCatalogue(movies)
        }
        CatalogueScreen {
            title: "Genres"
            repository: controller.repository
        }
        CatalogueScreen {
            title: "Favorites"
            repository: controller.repository
        }
        CatalogueScreen {
            title: "Updates"
            repository: controller.repository
        }
    }
}
