import QtQuick
import Zelk.UI

Item {
    id: root
    property QtObject controller
    property color accent
}
