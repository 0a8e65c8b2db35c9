import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The page of one title: its banner behind everything, a top bar with back
// and search, and a scrolling body of cards (hero, overview and details,
// cast, episodes of a show, related titles), side by side from a body width
// of 980 and stacked below it, and the "Report" and "More" sheets. Input:
// `movie`. What it shows and does is the controller's; this file only lays
// out the page's parts, each drawn by a file of its own.
Page {
    id: page
    objectName: "detailScreen"
    property var movie
    readonly property Window hostWindow: Window.window
    // The sheets span the window (the page alone while it has none).
    readonly property real sheetWidth: hostWindow ? hostWindow.width : width

    title: movie ? movie.name : ""
    Accessible.name: title
    function openSearch() { detailController.openSearch() }
    // Play (or Resume) takes the focus when the page opens.
    function firstControl() { return layoutRoot.item ? layoutRoot.item.firstControl : null }
    padding: 0

    DetailScreenController {
        id: detailController
        objectName: "detailController"
        movie: page.movie
    }

    // The window's metrics decide the layout: every change lays the body out
    // afresh under a new key. A resize changes width and height one after
    // the other, and a move to another screen may change the ratio too: the
    // report waits for the end of the turn, so one change is reported once.
    function reportMetrics() {
        if (!hostWindow)
            return
        detailController.metricsChanged(hostWindow.width, hostWindow.height,
                                        Screen.devicePixelRatio, Screen.name)
    }
    function metricsMoved() { Qt.callLater(page.reportMetrics) }
    Component.onCompleted: reportMetrics()
    onHostWindowChanged: metricsMoved()
    Connections {
        target: page.hostWindow
        function onWidthChanged() { page.metricsMoved() }
        function onHeightChanged() { page.metricsMoved() }
        function onScreenChanged() { page.metricsMoved() }
    }
    readonly property real screenRatio: Screen.devicePixelRatio
    readonly property string screenName: Screen.name
    onScreenRatioChanged: metricsMoved()
    onScreenNameChanged: metricsMoved()
    Connections {
        target: detailController
        function onLayoutGenerationChanged() {
            // The focus held in the old layout goes to the new one's first control.
            const hadFocus = layoutRoot.activeFocus
            layoutRoot.sourceComponent = undefined
            layoutRoot.sourceComponent = bodyLayout
            if (hadFocus && page.firstControl())
                page.firstControl().forceActiveFocus(Qt.TabFocusReason)
        }
    }

    background: DetailBackdrop {
        bannerUrl: detailController.bannerUrl
    }

    header: Item {
        implicitHeight: AppTheme.barHeight
        TopGlassButton {
            objectName: "detailBack"
            anchors.left: parent.left
            anchors.leftMargin: AppTheme.space200
            anchors.verticalCenter: parent.verticalCenter
            iconName: "arrow_back"
            text: qsTr("Back")
            onClicked: Navigator.pop()
        }
        TopGlassButton {
            objectName: "detailSearch"
            anchors.right: parent.right
            anchors.rightMargin: AppTheme.space200
            anchors.verticalCenter: parent.verticalCenter
            iconName: "search"
            text: qsTr("Search")
            onClicked: detailController.openSearch()
        }
    }

    Flickable {
        id: scroller
        objectName: "detailBody"
        anchors.fill: parent
        clip: true
        contentWidth: width
        contentHeight: layoutRoot.height
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {}

        Loader {
            id: layoutRoot
            objectName: detailController.layoutKey
            width: scroller.width
            sourceComponent: bodyLayout
        }
    }

    Component {
        id: bodyLayout

        Column {
            id: body
            objectName: "detailLayout"
            // Side by side from 980 units of body width, 980 itself included.
            readonly property bool wide: width >= 980
            readonly property real inner: width - leftPadding - rightPadding
            readonly property Item firstControl: hero.playControl

            leftPadding: AppTheme.space250
            rightPadding: AppTheme.space250
            topPadding: AppTheme.space050
            bottomPadding: AppTheme.space350
            spacing: AppTheme.space200

            DetailHero {
                id: hero
                width: body.inner
                controller: detailController
                wide: body.wide
                title: page.title
                onReportRequested: reportSheet.open()
                onMoreRequested: moreSheet.open()
            }
            DetailFacts {
                width: body.inner
                controller: detailController
                wide: body.wide
                gap: body.spacing
                overview: page.movie ? page.movie.description : ""
            }
            CastRow {
                width: body.inner
                controller: detailController
            }
            SeasonsSection {
                width: body.inner
                controller: detailController
                wide: body.wide
            }
            RelatedRow {
                width: body.inner
                controller: detailController
            }
        }
    }

    MoreInfoSheet {
        id: moreSheet
        width: page.sheetWidth
        controller: detailController
    }
    ReportIssueSheet {
        id: reportSheet
        width: page.sheetWidth
        controller: detailController
    }
}
