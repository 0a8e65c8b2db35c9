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
