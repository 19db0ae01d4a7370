import QtQuick
import Zelk.UI
import Zelkora.Palette

// An application's icon from the shared icon cache, or the launcher's accent tile with a symbol
// when the cache has none.
Item {
    id: root
    property string appPath: ""
    property string fallbackSymbol: "app.fill"
    property real size: 28
    readonly property color tileAccent: ZelkGlassTokens.accentColor("deepViolet")
    readonly property bool hasIcon: icon.hasIcon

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

    AppIconImage {
        id: icon
        anchors.fill: parent
        visible: hasIcon
        cornerRadius: root.size * 0.22
        appPath: root.appPath
    }
}
