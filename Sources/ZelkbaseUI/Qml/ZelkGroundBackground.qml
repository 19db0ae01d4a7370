import QtQuick
import Zelk.UI

// The backdrop that windows place behind their content. It fills its parent, takes no input and
// keeps the intensity within what the glows are made for.
Item {
    id: root

    property string palette: "deepViolet"
    property string atmosphere: "automatic"
    property string motion: "oceanDrift"
    property real intensity: 1
    property bool showGrain: false
    property size focalShift: Qt.size(0, 0)
    // The desktop's reduce-motion setting; the host binds it.
    property bool reduceMotion: false
    readonly property alias backdrop: backdrop

    anchors.fill: parent
    enabled: false

    ZelkAtmosphericBackdrop {
        id: backdrop
        anchors.fill: parent
        palette: root.palette
        atmosphere: root.atmosphere
        motion: root.motion
        intensity: clampedIntensity(root.intensity)
        showGrain: root.showGrain
        focalShift: root.focalShift
        reduceMotion: root.reduceMotion
    }
}
