import QtQuick
import Kivelo

// The indeterminate circular progress indicator.
ProgressRing {
    id: spinner
    property bool running: visible

    implicitWidth: 40
    implicitHeight: 40
    color: AppTheme.progressColor
    strokeWidth: 4
    Accessible.role: Accessible.ProgressBar
    Accessible.name: qsTr("Loading")

    RotationAnimator on rotation {
        from: 0
        to: 360
        duration: 1000
        loops: Animation.Infinite
        running: spinner.running
    }
}
