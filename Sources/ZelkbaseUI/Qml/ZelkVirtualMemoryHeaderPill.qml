import QtQuick
import QtQuick.Controls
import Zelk.UI

// A small capsule for a window header: the state of virtual memory in one line. Everything it
// shows comes from the model; a click goes to the model, which opens the memory app or runs the
// host's own action.
Item {
    id: root
    required property QtObject model
    readonly property var pill: model.pill
    readonly property color tint: pill.tint

    implicitWidth: row.implicitWidth + 18
    implicitHeight: row.implicitHeight + 8

    ZelkGlassShape {
        anchors.fill: parent
        capsule: true
        fillColor: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.2)
        strokeColor: Qt.rgba(root.tint.r, root.tint.g, root.tint.b, 0.45)
        strokeWidth: 1
    }
    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        Rectangle {
            objectName: "pillDot"
            anchors.verticalCenter: parent.verticalCenter
            width: 6
            height: 6
            radius: 3
            color: root.tint
        }
        ZelkSymbol {
            objectName: "pillSymbol"
            anchors.verticalCenter: parent.verticalCenter
            name: root.pill.symbol
            color: root.tint
            pointSize: 10
        }
        Text {
            textFormat: Text.PlainText
            objectName: "pillTitle"
            anchors.verticalCenter: parent.verticalCenter
            text: root.pill.title
            color: root.tint
            font.pixelSize: 11
            font.weight: Font.DemiBold
            font.family: "monospace"
            maximumLineCount: 1
        }
    }
    MouseArea {
        id: hit
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.model.tapPill()
    }
    ZelkToolTip { visible: hit.containsMouse; text: pill.tooltip; delay: 600 }
}
