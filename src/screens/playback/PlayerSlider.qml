import QtQuick
import QtQuick.Controls.Basic
import Kivelo

// A slider in the player's colours: green before the knob, faint after it. It never
// takes the keyboard focus, so the player's keys keep working after a drag.
Slider {
    id: playerSlider
    focusPolicy: Qt.NoFocus
    padding: AppTheme.space075
    background: Rectangle {
        readonly property bool horizontal: playerSlider.orientation === Qt.Horizontal
        x: playerSlider.leftPadding + (horizontal ? 0 : (playerSlider.availableWidth - width) / 2)
        y: playerSlider.topPadding + (horizontal ? (playerSlider.availableHeight - height) / 2 : 0)
        width: horizontal ? playerSlider.availableWidth : 4
        height: horizontal ? 4 : playerSlider.availableHeight
        radius: AppTheme.radiusXxs
        color: AppTheme.playerTrackFaint
        Rectangle {
            x: 0
            y: parent.horizontal ? 0 : parent.height - height
            width: parent.horizontal ? playerSlider.visualPosition * parent.width : parent.width
            height: parent.horizontal ? parent.height : (1 - playerSlider.visualPosition) * parent.height
            radius: AppTheme.radiusXxs
            color: AppTheme.primary
        }
    }
    handle: Rectangle {
        readonly property bool horizontal: playerSlider.orientation === Qt.Horizontal
        x: playerSlider.leftPadding + (horizontal ? playerSlider.visualPosition * (playerSlider.availableWidth - width)
                                                   : (playerSlider.availableWidth - width) / 2)
        y: playerSlider.topPadding + (horizontal ? (playerSlider.availableHeight - height) / 2
                                                  : playerSlider.visualPosition * (playerSlider.availableHeight - height))
        implicitWidth: 14
        implicitHeight: 14
        radius: width / 2
        color: AppTheme.playerKnob
    }
}
