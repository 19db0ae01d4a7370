import QtQuick

// An app's emblem at `size` points, from a bitmap of twice that many pixels. With `asTemplate`
// the emblem's shape is filled with `tint` instead of its own white glass.
Item {
    id: root
    property string app: ""
    property real size: 24
    property bool asTemplate: false
    property color tint: "white"

    width: size
    height: size

    Image {
        anchors.fill: parent
        visible: root.app.length > 0
        source: root.app.length === 0 ? ""
              : root.asTemplate ? "image://zelkemblem/" + root.app + "/template/" + String(root.tint).substring(1)
                                : "image://zelkemblem/" + root.app
        sourceSize: Qt.size(Math.round(root.size * 2), Math.round(root.size * 2))
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        cache: true
    }
}
