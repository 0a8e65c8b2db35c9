import QtQuick
import QtQuick.Controls
import Kivelo

// The part of the application frame that loads while the splash shows: the
// stack of screens that Navigator drives, the keyboard's and the mouse's ways
// back, and the notice bar. The stack starts with the screen that is already
// showing, so taking it over changes nothing on the window.
Item {
    id: shell
    objectName: "appShell"

    /// The screen the window shows until the stack is there.
    required property Item firstScreen

    /// Carries out one of Navigator's requests.
    function carryOut(operation, screen, properties) {
        switch (operation) {
        case Navigator.Push:
            screenFocus.cover(stack.currentItem)
            stack.push(screen, properties)
            break
        case Navigator.Replace: stack.replace(screen, properties); break
        case Navigator.ReplaceAll:
            screenFocus.forgetAll()
            stack.replace(null, screen, properties)
            break
        case Navigator.Pop: if (stack.depth > 1) stack.pop(); break
        }
        shell._releaseFirstScreen()
    }

    StackView {
        id: stack
        objectName: "screenStack"
        anchors.fill: parent
        initialItem: shell.firstScreen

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

    // The keyboard focus: each screen that comes on top, opened or returned
    // to, hands it to the control that opened the screen above it or to its
    // first control, once its transition has ended.
    ScreenFocus {
        id: screenFocus
    }
    Connections {
        target: stack
        function onBusyChanged() {
            if (stack.busy)
                return
            screenFocus.settle(stack.currentItem)
            shell._releaseFirstScreen()
        }
    }

    // The first screen was made before the stack, not by it, so the stack hands
    // it back rather than destroying it once it is taken off: it goes here,
    // once the stack is done with it.
    function _releaseFirstScreen() {
        if (shell.firstScreen && !stack.busy && !stack.find(item => item === shell.firstScreen))
            shell.firstScreen.destroy()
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
        onActivated: shell.back()
    }
    Shortcut {
        sequences: ["Esc"]
        enabled: stack.depth > 1 && !(stack.currentItem && stack.currentItem.readsEscape === true)
        onActivated: shell.back()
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
        onClicked: shell.back()
    }

    NoticeBar {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: AppTheme.space300
    }
}
