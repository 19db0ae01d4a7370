import QtQuick
import Zelk.UI

// One category pill of the palette's filter bar: active over hovered over idle.
Item {
    id: pill
    property string title
    property string icon
    property bool isActive: false
    property color accent: "violet"
    signal activated()
    readonly property bool isHovered: mouse.containsMouse

    implicitWidth: row.implicitWidth + 19
    implicitHeight: row.implicitHeight + 9

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        antialiasing: true
        color: pill.isActive ? Qt.rgba(1, 1, 1, 0.13) : (pill.isHovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent")
        border.width: pill.isActive ? 0.5 : 0
        border.color: Qt.rgba(1, 1, 1, 0.18)
        Behavior on color { enabled: !pill.isActive; ColorAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 5
        ZelkSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: pill.icon
            pointSize: 10
            color: pill.isActive ? pill.accent : (pill.isHovered ? Qt.rgba(1, 1, 1, 0.8) : Qt.rgba(1, 1, 1, 0.52))
        }
        Text {
            textFormat: Text.PlainText
            anchors.verticalCenter: parent.verticalCenter
            text: pill.title
            font.pixelSize: 12
            font.weight: pill.isActive ? Font.DemiBold : Font.Medium
            color: pill.isActive ? Qt.rgba(1, 1, 1, 0.95) : (pill.isHovered ? Qt.rgba(1, 1, 1, 0.85) : Qt.rgba(1, 1, 1, 0.62))
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: pill.activated()
    }
}
