import QtQuick
import Zelk.UI

// A floating capsule with a success or error symbol and one message. It never takes a click:
// clicks fall through to whatever lies beneath. The caller decides where and how long it shows.
Item {
    id: root
    property string message
    property bool isError: false
    // A message wider than this takes more lines instead of running past the window's edges.
    property real maximumWidth: Infinity
    readonly property bool singleLine: messageText.lineCount <= 1

    implicitWidth: row.implicitWidth + 32
    implicitHeight: row.implicitHeight + 20

    ZelkShapeShadow {
        anchors.fill: parent
        anchors.margins: -extent
        capsule: root.singleLine
        cornerRadius: 14
        color: Qt.rgba(0, 0, 0, 0.35)
        blurRadius: 12
        offsetX: 0
        offsetY: 4
    }
    ZelkGlassShape {
        anchors.fill: parent
        capsule: root.singleLine
        cornerRadius: 14
        fillColor: Qt.rgba(0, 0, 0, 0.84)
        strokeColor: ZelkGlassTokens.borderSubtle
        strokeWidth: 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        ZelkSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: root.isError ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
            // The warning colour, not the danger one: an error toast reports, it does not alarm.
            color: root.isError ? ZelkGlassTokens.warning : ZelkGlassTokens.success
            pointSize: 13
        }
        Text {
            id: messageText
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, root.maximumWidth - 32 - 8 - 16)
            wrapMode: Text.WordWrap
            text: root.message
            color: "white"
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }
}
