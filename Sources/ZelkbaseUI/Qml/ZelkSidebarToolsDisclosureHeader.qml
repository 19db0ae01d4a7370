import QtQuick
import Zelk.UI

// The header row of a collapsible sidebar tools section: chevron, title, and a badge while
// collapsed. The caller owns `isExpanded` and flips it on `toggled`.
Item {
    id: root
    property string title
    property bool isExpanded: false
    property var badge: undefined
    property color tint: ZelkGlassTokens.textSecondary
    readonly property alias model: headerModel
    signal toggled()

    ZelkDisclosureHeaderModel {
        id: headerModel
        isExpanded: root.isExpanded
        badge: root.badge
    }

    implicitWidth: chevronFrame.width + 6 + titleText.implicitWidth + (headerModel.showsBadge ? 6 + badgeBox.width : 0) + 20
    implicitHeight: Math.max(chevronFrame.height, titleText.implicitHeight, headerModel.showsBadge ? badgeBox.height : 0) + 8

    Item {
        id: chevronFrame
        x: 10
        width: 12
        height: chevron.height
        anchors.verticalCenter: parent.verticalCenter
        ZelkSymbol {
            id: chevron
            anchors.centerIn: parent
            name: headerModel.chevronSymbol
            color: root.tint
            pointSize: 9
        }
    }
    Text {
        textFormat: Text.PlainText
        id: titleText
        anchors.left: chevronFrame.right
        anchors.leftMargin: 6
        anchors.right: badgeBox.visible ? badgeBox.left : parent.right
        anchors.rightMargin: badgeBox.visible ? 6 : 10
        anchors.verticalCenter: parent.verticalCenter
        text: root.title
        color: root.tint
        font.family: "DejaVu Sans Mono"
        font.pixelSize: 10
        font.bold: true
        elide: Text.ElideRight
        maximumLineCount: 1
    }
    Item {
        id: badgeBox
        visible: headerModel.showsBadge
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        width: badgeText.implicitWidth + 11
        height: badgeText.implicitHeight + 3
        ZelkGlassShape {
            anchors.fill: parent
            capsule: true
            fillColor: Qt.rgba(1, 1, 1, 0.07)
        }
        Text {
            textFormat: Text.PlainText
            id: badgeText
            anchors.centerIn: parent
            text: headerModel.showsBadge ? String(root.badge) : ""
            color: ZelkGlassTokens.textMuted
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 10
            font.bold: true
        }
    }
    // The whole row is the hit area.
    MouseArea {
        anchors.fill: parent
        onClicked: root.toggled()
    }
}
