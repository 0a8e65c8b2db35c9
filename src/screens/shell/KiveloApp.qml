import QtQuick
import QtQuick.Controls
import Kivelo

// The application frame: one window, the theme, and the screens that Navigator
// opens. The window is made with the splash alone, so its first frame waits for
// nothing else; the rest of the frame (AppShell: the stack of screens, the ways
// back, the notice bar) loads while the splash shows, and its stack takes the
// splash over as its first screen.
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

    // Enter acts on the focused control as Space and a click do, and the
    // focused control is scrolled into view, on every screen and popup.
    ActivationKeys {
        window: app
    }
    FocusInView {
        window: app
    }

    // The first screen. Made from a component, so that it can go like a screen
    // the stack made itself once the stack has replaced it.
    Component {
        id: splashScreen
        SplashScreen {
            width: app.contentItem.width
            height: app.contentItem.height
            StackView.onRemoved: destroy()
        }
    }

    Loader {
        id: shell
        objectName: "appShellLoader"
        anchors.fill: parent
        asynchronous: true
        onLoaded: app._carryOutWaiting()
    }

    Component.onCompleted: {
        const splash = splashScreen.createObject(app.contentItem)
        shell.setSource("AppShell.qml", { firstScreen: splash })
    }

    // Navigator's requests, carried out by the shell's stack. One made before the
    // shell has loaded (the splash can decide before then) waits for it; waiting
    // ones are carried out in the order they came.
    property var _waiting: []
    function _carryOutWaiting() {
        const waiting = app._waiting
        app._waiting = []
        for (const request of waiting)
            shell.item.carryOut(request.operation, request.screen, request.properties)
    }
    Connections {
        target: Navigator
        function onRequested(operation, screen, properties) {
            if (shell.status === Loader.Ready)
                shell.item.carryOut(operation, screen, properties)
            else
                app._waiting = app._waiting.concat([{ operation: operation, screen: screen,
                                                      properties: properties }])
        }
    }
}
