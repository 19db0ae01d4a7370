import QtQuick
import Zelk.UI

// A padded container on the faint glass surface with a hairline border drawn inside its edge.
Item {
    id: root
    property real padding: 16
    property real cornerRadius: 14
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 2 * padding
    implicitHeight: holder.childrenRect.height + 2 * padding

    ZelkGlassShape {
        anchors.fill: parent
        fillColor: ZelkGlassTokens.surface1
        strokeColor: ZelkGlassTokens.borderSubtle
        strokeWidth: 1
        cornerRadius: root.cornerRadius
    }
    Item {
        id: holder
        anchors.centerIn: parent
        width: childrenRect.width
        height: childrenRect.height
    }
}
