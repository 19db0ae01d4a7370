import QtQuick
import Zelk.UI

// A thin capsule bar: the faint track over the full width and the tinted fill from the leading
// edge. Any ratio is accepted; the fill's rule (clamping, a 4-point minimum) lives in C++.
Item {
    id: root
    property real ratio: 0
    property color tint: ZelkGlassTokens.accentCyan

    implicitWidth: 100
    implicitHeight: 5

    ZelkGlassShape {
        id: track
        objectName: "compactProgressTrack"
        anchors.fill: parent
        fillColor: ZelkGlassTokens.surface2
        capsule: true
    }
    ZelkGlassShape {
        id: fill
        objectName: "compactProgressFill"
        anchors.left: parent.left
        anchors.top: parent.top
        height: parent.height
        width: ZelkCreditsUI.compactProgressFillWidth(root.ratio, root.width)
        visible: width > 0
        fillColor: root.tint
        capsule: true
    }
}
