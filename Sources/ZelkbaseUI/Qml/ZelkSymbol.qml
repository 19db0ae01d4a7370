import QtQuick
import Zelk.UI

// A system symbol by its platform name, drawn from the icon theme in one colour.
Image {
    id: root
    property string name
    property color color: "white"
    property real pointSize: 11
    readonly property int edge: Math.round(pointSize * 1.15)

    width: edge
    height: edge
    sourceSize: Qt.size(edge * 2, edge * 2)
    smooth: true
    // Symbols are small and rendered on request; kept out of the shared pixmap cache, whose
    // entries outlive the window that made their textures.
    cache: false
    // The colour travels in the URL without its "#" so the provider can parse it.
    source: name.length > 0 ? "image://zelksymbol/" + name + "/" + color.toString().substring(1) : ""
}
