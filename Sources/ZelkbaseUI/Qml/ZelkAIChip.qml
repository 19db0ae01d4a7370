import QtQuick
import Zelk.UI

// A small tinted label: the text in the tint on the same tint, faint, in a capsule.
Item {
    id: root
    property string text
    property color tint: ZelkGlassTokens.textSecondary

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4

    ZelkGlassShape {
        anchors.fill: parent
        capsule: true
        fillColor: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.14)
    }
    Text {
        textFormat: Text.PlainText
        id: label
        anchors.centerIn: parent
        text: root.text
        color: root.tint
        font.pixelSize: 10
        font.weight: Font.Medium
    }
}
