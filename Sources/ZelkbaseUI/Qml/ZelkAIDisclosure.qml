import QtQuick
import Zelk.UI

// A collapsible section of the AI settings card: a header that flips `expanded` (through the
// `toggled` signal, so the owner keeps the state) and the body below it while expanded.
ZelkGlassCard {
    id: root
    property string title
    property bool expanded: false
    default property alias body: bodyHolder.data
    signal toggled()

    padding: 12
    cornerRadius: 14

    Column {
        width: root.width - 2 * root.padding
        spacing: root.expanded ? 12 : 0

        Item {
            objectName: root.objectName + "Header"
            width: parent.width
            height: headerRow.implicitHeight
            Row {
                id: headerRow
                spacing: 7
                Item {
                    width: 12
                    height: 12
                    anchors.verticalCenter: parent.verticalCenter
                    ZelkSymbol {
                        anchors.centerIn: parent
                        name: root.expanded ? "chevron.down" : "chevron.right"
                        color: ZelkGlassTokens.textSecondary
                        pointSize: 10.5
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.title
                    color: root.expanded ? ZelkGlassTokens.textPrimary : ZelkGlassTokens.textSecondary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: root.toggled()
            }
        }
        Item {
            id: bodyHolder
            visible: root.expanded
            width: parent.width
            // The body is one item; its own height decides, so no measuring round trip through this one.
            height: root.expanded && children.length > 0 ? children[0].height : 0
        }
    }
}
