import QtQuick
import Kivelo

// The application frame: one window, the theme, and the screens that Navigator
// opens. The window is made with the splash alone, from plain Qt Quick items,
// so its first frame waits for no controls style; the rest of the frame
// (AppShell: the stack of screens, the ways back, the notice bar) loads once
// that frame is drawn, and its stack takes the splash over as its first screen.
Window {
    id: app
    objectName: "kiveloApp"
    title: "Ombrine Desktop"
    width: 1280
    height: 800
    minimumWidth: 640
    minimumHeight: 480
    visible: true
    // The window's own colour is the backdrop: no item covers it, so the video,
    // which the player draws under the scene, shows through.
    color: AppTheme.screenBackground

    // The controls of every screen and popup take their colours from here; their
    // font is the application's, AppTheme.bodyMedium.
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

    // The first screen. Made from a component, so that the shell's stack can
    // let it go like a screen it made itself once it has been replaced.
    Component {
        id: splashScreen
        SplashScreen {
            width: app.contentItem.width
            height: app.contentItem.height
            onFirstFrameDrawnChanged: if (firstFrameDrawn) app._splashDrawn = true
        }
    }
    property bool _splashDrawn: false

    // The rest of the frame, loaded once the splash has been drawn.
    Loader {
        id: shell
        objectName: "appShellLoader"
        anchors.fill: parent
        asynchronous: true
        active: app._splashDrawn
        onLoaded: app._carryOutWaiting()
    }

    // Compiled on the engine's loader thread while the first frame is drawn (the
    // window and its graphics driver are in place by now), so that the shell is
    // only left to be made once that frame is there.
    property Component _shellType: null

    Component.onCompleted: {
        const splash = splashScreen.createObject(app.contentItem)
        shell.setSource("AppShell.qml", { firstScreen: splash })
        app._shellType = Qt.createComponent("AppShell.qml", Component.Asynchronous)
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
