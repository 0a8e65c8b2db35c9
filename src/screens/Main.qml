import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    title: "Ombrine Desktop"
    width: 1280
    height: 800
    visible: true
}
