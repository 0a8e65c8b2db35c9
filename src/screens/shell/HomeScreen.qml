import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Kivelo

Page {
    id: page
    objectName: "homeScreen"
    // The screen's name for assistive technology.
    title: "Kivelo"
    Accessible.name: title
    background: Rectangle { color: AppTheme.screenBackground }

    function openSearch() { controller.openSearch() }
    // The focus lands on the selected tab when the shell opens or comes back.
    function firstControl() { return topNav.tabButton(controller.selectedTab) }

    HomeScreenController {
        id: controller
        objectName: "homeController"
    }
    Component.onCompleted: controller.start(page)

    // One tab of the navigation bar in the theme's tab style: a bold label,
    // the accent colour and the indicator under it when selected. A tab
    // button, so assistive technology announces it as a tab.
    component NavButton: TabButton {
        id: navButton
        property bool selected: false

        hoverEnabled: true
        focusPolicy: Qt.StrongFocus
        leftPadding: 12
        rightPadding: 12
        topPadding: 8
        bottomPadding: 8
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
        background: Rectangle {
            radius: AppTheme.navTabRadius
            color: navButton.down ? AppTheme.pressedOverlay
                                  : navButton.hovered ? AppTheme.hoverOverlay : "transparent"
            border.width: navButton.visualFocus ? 2 : 0
            border.color: AppTheme.onSurface
        }
    }

    // The bar across the top: logo, tabs, free space, downloads, search, avatar.
    component TopNavBar: Rectangle {
        id: bar
        required property HomeScreenController home

        /// The tab button at `index`.
        function tabButton(index) { return tabs.itemAt(index) }

        implicitHeight: 68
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
                id: tabs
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
                Layout.leftMargin: 8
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
                background: Rectangle {
                    radius: width / 2
                    color: avatar.hovered ? AppTheme.hoverShade(AppTheme.primary) : AppTheme.primary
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

    header: TopNavBar {
        id: topNav
        objectName: "topNavBar"
        home: controller
    }

    // Whether the shell is the screen on top (not covered by a detail page,
    // the search screen or the downloads screen). A page counts as shown anew
    // when its tab is selected again or the shell comes back on top.
    readonly property bool onTop: StackView.status === StackView.Active

    StackLayout {
        id: pages
        objectName: "homePages"
        anchors.fill: parent
        currentIndex: controller.selectedTab

        MediaHubScreen {
            objectName: "homePage"
            repository: controller.repository
            shown: page.onTop && controller.selectedTab === 0
        }
        MoviesScreen {
            objectName: "moviesPage"
            repository: controller.repository
            shown: page.onTop && controller.selectedTab === 1
        }
        TvShowsScreen {
            objectName: "tvShowsPage"
            repository: controller.repository
            shown: page.onTop && controller.selectedTab === 2
        }
        RandomScreen {
            objectName: "randomPage"
            repository: controller.repository
            shown: page.onTop && controller.selectedTab === 3
        }
        GenresScreen {
            objectName: "genresPage"
            repository: controller.repository
            shown: page.onTop && controller.selectedTab === 4
        }
        FavoritesScreen {
            objectName: "favoritesPage"
            repository: controller.repository
            shown: page.onTop && controller.selectedTab === 5
        }
        UpdatesScreen {
            objectName: "updatesPage"
            repository: controller.repository
            shown: page.onTop && controller.selectedTab === 6
        }
    }
}
