import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// The large featured carousel: one wide slide per title (made as it comes
// into view), its banner under a darkening shade, the name, the facts line
// and "Play" and "Details", with a row of page dots. It changes page only
// when the user drags or scrolls it; its page survives a new list.
Item {
    id: hero
    /// The slides: roles name, upperName, facts, bannerUrl.
    property var model
    /// The page shown, kept across new lists.
    property int currentIndex: 0
    readonly property int count: pages.count
    /// The title at `index` was activated (the slide, "Play" or "Details").
    signal open(int index)

    implicitHeight: 365
    visible: count > 0

    // Restores the page after the list was replaced.
    property bool _replacing: false
    Connections {
        target: hero.model
        ignoreUnknownSignals: true
        function onModelAboutToBeReset() { hero._replacing = true }
        function onModelReset() {
            if (pages.count > 0)
                pages.positionViewAtIndex(Math.min(hero.currentIndex, pages.count - 1),
                                          ListView.Beginning)
            pages.currentIndex = Math.min(hero.currentIndex, Math.max(0, pages.count - 1))
            hero._replacing = false
        }
    }

    KHorizontalListView {
        id: pages
        objectName: "heroPages"
        anchors.fill: parent
        model: hero.model
        clip: true
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        preferredHighlightBegin: 0
        preferredHighlightEnd: width * 0.985
        highlightMoveDuration: 320
        onCurrentIndexChanged: {
            if (!hero._replacing && count > 0)
                hero.currentIndex = currentIndex
        }

        delegate: Item {
            id: slideItem
            required property int index
            required property string name
            required property string upperName
            required property string facts
            required property string bannerUrl

            width: pages.width * 0.985
            height: pages.height

            AbstractButton {
                id: slide
                objectName: "heroSlide"
                anchors.fill: parent
                anchors.rightMargin: AppTheme.space125
                focusPolicy: Qt.TabFocus
                Accessible.role: Accessible.Button
                Accessible.name: slideItem.name
                Accessible.description: slideItem.facts
                onClicked: hero.open(slideItem.index)

                background: null
                // Rounded piece by piece (the banner from its decoder, the
                // shades as rounded panels) rather than through an offscreen mask.
                contentItem: Item {
                    id: frame

                    ArtworkImage {
                        objectName: "heroBanner"
                        anchors.fill: parent
                        radius: AppTheme.heroRadius
                        source: slideItem.bannerUrl
                        placeholderColor: AppTheme.surface
                        failureColor: AppTheme.surface
                    }
                    Rectangle {
                        anchors.fill: parent
                        radius: AppTheme.heroRadius
                        gradient: Gradient {
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0.0; color: AppTheme.heroShade }
                            GradientStop { position: 0.45; color: Qt.rgba(AppTheme.heroShade.r, AppTheme.heroShade.g, AppTheme.heroShade.b, AppTheme.heroShade.a * 0.55) }
                            GradientStop { position: 0.8; color: "transparent" }
                        }
                    }
                    // The lower shade's panel reaches past its top edge and is
                    // cut there, so only its lower corners are round.
                    Item {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        anchors.bottom: parent.bottom
                        height: parent.height * 0.5
                        clip: true
                        Rectangle {
                            y: -AppTheme.heroRadius
                            width: parent.width
                            height: parent.height + AppTheme.heroRadius
                            radius: AppTheme.heroRadius
                            gradient: Gradient {
                                GradientStop { position: 0.0; color: "transparent" }
                                GradientStop { position: 1.0; color: Qt.rgba(AppTheme.heroShade.r, AppTheme.heroShade.g, AppTheme.heroShade.b, AppTheme.heroShade.a * 0.7) }
                            }
                        }
                    }

                    Column {
                        objectName: "heroText"
                        anchors.left: parent.left
                        anchors.leftMargin: AppTheme.space450
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 46
                        width: Math.min(360, parent.width - 56)
                        spacing: AppTheme.space125

                        KLabel {
                            objectName: "heroTitle"
                            width: parent.width
                            text: slideItem.upperName
                            color: AppTheme.onBackground
                            font: AppTheme.heroTitleFont
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            lineHeight: 0.9
                            Accessible.ignored: true
                        }
                        KLabel {
                            objectName: "heroFacts"
                            width: parent.width
                            text: slideItem.facts
                            color: AppTheme.hubLightText
                            font: AppTheme.heroFactsFont
                            wrapMode: Text.Wrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            Accessible.ignored: true
                        }
                        Row {
                            topPadding: AppTheme.space075
                            spacing: AppTheme.space150
                            SlideButton {
                                objectName: "heroPlay"
                                text: qsTr("Play")
                                iconName: "play"
                                filled: true
                                onClicked: hero.open(slideItem.index)
                            }
                            SlideButton {
                                objectName: "heroDetails"
                                text: qsTr("Details")
                                iconName: "info"
                                onClicked: hero.open(slideItem.index)
                            }
                        }
                    }
                }
            }
        }
    }

    // One dot per title; the current one longer and in the accent colour.
    Row {
        objectName: "heroDots"
        anchors.left: parent.left
        anchors.leftMargin: AppTheme.space450
        anchors.bottom: parent.bottom
        anchors.bottomMargin: AppTheme.space250
        spacing: AppTheme.space075
        Accessible.ignored: true

        Repeater {
            model: pages.count
            Rectangle {
                required property int index
                readonly property bool current: index === hero.currentIndex
                objectName: current ? "heroDotCurrent" : "heroDot"
                height: 6
                width: current ? 22 : 8
                radius: height / 2
                color: current ? AppTheme.primary : AppTheme.heroDot
                Behavior on width { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }
                Behavior on color { ColorAnimation { duration: 220 } }
            }
        }
    }
}
