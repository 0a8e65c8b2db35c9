import QtQuick
import Kivelo

// The splash's progress spinner: the same three-quarter ring as KSpinner, made
// of plain rectangles rather than a painted texture. The window's first frame
// draws it, and rectangles of one colour need the cheapest program a software
// renderer compiles, where a texture needs a sampling one. The open quarter is
// covered in the backdrop's colour, so the spinner is for a plain backdrop.
Item {
    id: spinner

    property color color: AppTheme.progressColor
    /// The colour behind the spinner, which the open quarter shows.
    property color backdrop: AppTheme.screenBackground
    property real strokeWidth: 4
    property bool running: visible

    implicitWidth: 40
    implicitHeight: 40
    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTr("Loading")

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
        running: spinner.running
    }

    // The whole ring.
    Rectangle {
        anchors.fill: parent
        radius: width / 2
        antialiasing: true
        color: "transparent"
        border.width: spinner.strokeWidth
        border.color: spinner.color
    }
    // The quarter from nine to twelve o'clock, left open.
    Rectangle {
        width: spinner.width / 2
        height: spinner.height / 2
        antialiasing: true
        color: spinner.backdrop
    }
    // Round ends at twelve and at nine o'clock, over the straight cuts.
    Rectangle {
        x: (spinner.width - spinner.strokeWidth) / 2
        width: spinner.strokeWidth
        height: spinner.strokeWidth
        radius: spinner.strokeWidth / 2
        antialiasing: true
        color: spinner.color
    }
    Rectangle {
        y: (spinner.height - spinner.strokeWidth) / 2
        width: spinner.strokeWidth
        height: spinner.strokeWidth
        radius: spinner.strokeWidth / 2
        antialiasing: true
        color: spinner.color
    }
}
