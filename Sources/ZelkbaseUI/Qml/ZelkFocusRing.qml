import QtQuick
import Zelk.UI

// The keyboard focus of a glass control: a thin accent outline just outside the control's own
// shape, shown only while `shown` (by default while the parent holds the active focus). It never
// takes mouse events and adds nothing to its parent's size.
ZelkGlassShape {
    id: ring
    objectName: "focusRing"
    property real gap: 2
    property real controlRadius: 8
    property bool shown: parent !== null && parent.activeFocus
    anchors.fill: parent
    anchors.margins: -gap
    visible: shown
    fillColor: "transparent"
    strokeColor: ZelkGlassTokens.accentCyan
    strokeWidth: 1.5
    cornerRadius: controlRadius + gap
    z: 10
}
