import QtQuick
import QtQuick.Controls
import Kivelo

// The application frame: one window, the theme, the stack of screens that
// Navigator drives, and the notice bar. The first screen is the splash.
ApplicationWindow {
    id: app
    objectName: "kiveloApp"
    title: "Ombrine Desktop"
    width: 1280
    height: 800
    minimumWidth: 640
    minimumHeight: 480
    visible: true
    color: AppTheme.screenBackground
    // The window's own colour is the backdrop: a background item would cover the video,
    // which the player draws under the scene.
    background: null
    font: AppTheme.bodyMedium

    palette {
        window: AppTheme.screenBackground
        windowText: AppTheme.onSurface
        base: AppTheme.surface
        alternateBase: AppTheme.surfaceContainerHighest
        text: AppTheme.onSurface
        button: AppTheme.surfaceContainerHighest
        buttonText: AppTheme.onSurface
        brightText: AppTheme.onBackground
        highlight: AppTheme.primary
        highlightedText: AppTheme.onPrimary
        placeholderText: AppTheme.mutedText
        toolTipBase: AppTheme.surfaceContainerHighest
        toolTipText: AppTheme.onSurface
        link: AppTheme.primary
        light: AppTheme.surfaceContainerHighest
        midlight: AppTheme.surfaceContainerHighest
        mid: AppTheme.surface
        dark: AppTheme.background
        shadow: AppTheme.shadow
    }

    StackView {
        id: stack
        objectName: "screenStack"
        anchors.fill: parent
        // A text: StackView takes a screen's address only as a string.
        initialItem: "SplashScreen.qml"

        pushEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: AppTheme.transitionMs }
        }
        pushExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: AppTheme.transitionMs }
        }
        popEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: AppTheme.transitionMs }
        }
        popExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: AppTheme.transitionMs }
        }
        replaceEnter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: AppTheme.transitionMs }
        }
        replaceExit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: AppTheme.transitionMs }
        }
    }

    Connections {
        target: Navigator
        function onRequested(operation, screen, properties) {
            switch (operation) {
            case Navigator.Push: stack.push(screen, properties); break
            case Navigator.Replace: stack.replace(screen, properties); break
            case Navigator.ReplaceAll: stack.replace(null, screen, properties); break
            case Navigator.Pop: if (stack.depth > 1) stack.pop(); break
            }
        }
    }

    // The back action: the mouse's back button, Alt+Left, Esc, or Backspace while
    // no text field has the focus (a field takes Backspace for itself). A screen
    // with a leave check of its own (the player) is asked instead of being taken
    // off at once; one that reads Esc itself (the player leaves full screen
    // first) keeps it. The first screen has nothing to go back to.
    function back() {
        if (stack.depth <= 1)
            return
        if (stack.currentItem && typeof stack.currentItem.requestBack === "function")
            stack.currentItem.requestBack()
        else
            Navigator.pop()
    }
    Shortcut {
        sequences: [StandardKey.Back, "Backspace"]
        enabled: stack.depth > 1
        onActivated: app.back()
    }
    Shortcut {
        sequences: ["Esc"]
        enabled: stack.depth > 1 && !(stack.currentItem && stack.currentItem.readsEscape === true)
        onActivated: app.back()
    }
    // Ctrl+F: search from wherever a search makes sense (the page decides).
    Shortcut {
        sequences: [StandardKey.Find]
        onActivated: {
            if (stack.currentItem && typeof stack.currentItem.openSearch === "function")
                stack.currentItem.openSearch()
        }
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.BackButton
        onClicked: app.back()
    }

    NoticeBar {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
    }
}
