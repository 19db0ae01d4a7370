import QtQuick
import Zelk.UI

// An application's icon from the shared icon cache, or the launcher's accent tile with a symbol
// when the cache has none.
Item {
    id: root
    property string appPath: ""
    property string fallbackSymbol: "app.fill"
    property real size: 28
    readonly property color tileAccent: ZelkGlassTokens.accentColor("deepViolet")
    readonly property bool hasIcon: icon.status === Image.Ready && icon.implicitWidth > 0

    width: size
    height: size

    Rectangle {
        anchors.fill: parent
        visible: !root.hasIcon
        radius: root.size * 0.22
        color: Qt.rgba(root.tileAccent.r, root.tileAccent.g, root.tileAccent.b, 0.18)
        antialiasing: true
        ZelkSymbol {
            anchors.centerIn: parent
            name: root.fallbackSymbol
            pointSize: root.size * 0.46
            color: root.tileAccent
        }
    }

    // Rounded corners without a shader: the icon is drawn inside a clipping rounded rectangle.
    Rectangle {
        anchors.fill: parent
        visible: root.hasIcon
        radius: root.size * 0.22
        color: "transparent"
        clip: true
        Image {
            id: icon
            anchors.fill: parent
            fillMode: Image.PreserveAspectFit
            smooth: true
            mipmap: true
            sourceSize: Qt.size(root.size * 2, root.size * 2)
            source: root.appPath.length > 0
                    ? "image://zelkappicon/" + encodeURIComponent(root.appPath) : ""
        }
    }
}
