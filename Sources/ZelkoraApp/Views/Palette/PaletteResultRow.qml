import QtQuick
import Zelk.UI

// One palette result: icon, title over subtitle, optional badge, the Ctrl shortcut badge and, on
// the selected row, a return glyph. Clicks are the list's business, not the row's. The result
// comes field by field, so a new result that shares some of them with the row's last one (the
// icon, the badge) leaves those parts as they are. Its texts come as the results model shows them
// (isolated where their content needs it).
Item {
    id: row
    property string title: ""
    property string subtitle: ""
    property string badge: ""
    property string symbolName: ""
    property string appPath: ""
    property string category: ""
    property string shortcutBadge: ""
    property bool isSelected: false
    property color accent: "violet"
    property bool isHovered: false

    readonly property bool isSuite: category === "quorraSuite"
    readonly property bool hasBadge: badge.length > 0

    implicitHeight: Math.max(28, texts.implicitHeight) + 14

    Rectangle {
        anchors.fill: parent
        radius: 10
        antialiasing: true
        color: row.isSelected ? Qt.rgba(1, 1, 1, 0.11) : (row.isHovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent")
    }

    AppBundleIcon {
        id: icon
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        size: 28
        appPath: row.appPath
        fallbackSymbol: row.symbolName.length > 0 ? row.symbolName : "app.fill"
    }

    Column {
        id: texts
        anchors.left: icon.right
        anchors.leftMargin: 11
        anchors.right: trailing.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 1.5
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.title
            font.pixelSize: 14
            font.weight: row.isSelected ? Font.DemiBold : Font.Medium
            color: row.isSelected ? "white" : Qt.rgba(1, 1, 1, 0.9)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
        Text {
            textFormat: Text.PlainText
            width: parent.width
            text: row.subtitle
            font.pixelSize: 11
            color: row.isSelected ? Qt.rgba(1, 1, 1, 0.62) : Qt.rgba(1, 1, 1, 0.46)
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }

    Row {
        id: trailing
        anchors.right: parent.right
        anchors.rightMargin: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 11
        Rectangle {
            visible: row.hasBadge
            anchors.verticalCenter: parent.verticalCenter
            width: badgeText.implicitWidth + 13
            height: badgeText.implicitHeight + 5
            radius: 5
            color: row.isSuite ? Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.15) : Qt.rgba(1, 1, 1, 0.06)
            Text {
                textFormat: Text.PlainText
                id: badgeText
                anchors.centerIn: parent
                text: row.badge
                font.pixelSize: 10
                font.weight: Font.Medium
                font.family: "DejaVu Sans Mono"
                color: row.isSuite ? Qt.rgba(row.accent.r, row.accent.g, row.accent.b, 0.92) : Qt.rgba(1, 1, 1, 0.52)
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: row.shortcutBadge.length > 0
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(22, implicitWidth)
            horizontalAlignment: Text.AlignRight
            text: row.shortcutBadge
            font.pixelSize: 10
            font.weight: Font.Medium
            font.family: "DejaVu Sans Mono"
            color: row.isSelected ? Qt.rgba(1, 1, 1, 0.58) : Qt.rgba(1, 1, 1, 0.30)
        }
        Item {
            visible: row.isSelected
            anchors.verticalCenter: parent.verticalCenter
            width: 14
            height: glyph.height
            ZelkSymbol {
                id: glyph
                anchors.centerIn: parent
                name: "return"
                pointSize: 10.5
                color: Qt.rgba(1, 1, 1, 0.72)
            }
        }
    }
}
