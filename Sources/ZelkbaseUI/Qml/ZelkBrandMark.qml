import QtQuick
import Zelk.UI

// The header logo: the suite mark, an app's emblem, or both side by side with a thin divider.
Item {
    id: root
    property real size: 28
    // "app", "currentApp" or "quorraSuite".
    property string style: "quorraSuite"
    property string app: ""
    // true or false forces the lockup; undefined lets the size decide.
    property var showSuiteMark: undefined
    readonly property alias model: markModel

    ZelkBrandMarkModel {
        id: markModel
        size: root.size
        style: root.style
        app: root.app
        showSuiteMark: root.showSuiteMark
    }

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
        id: row
        anchors.centerIn: parent
        spacing: markModel.rendersSuiteLockup ? markModel.lockupSpacing : 0
        ZelkSuiteMark {
            readonly property real edge: markModel.showsSuiteMarkAlone ? root.size : markModel.suiteMarkSize
            visible: markModel.showsSuiteMarkAlone || markModel.rendersSuiteLockup
            anchors.verticalCenter: parent.verticalCenter
            width: edge
            height: edge
        }
        Rectangle {
            visible: markModel.rendersSuiteLockup && !markModel.showsSuiteMarkAlone
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: markModel.dividerHeight
            color: Qt.rgba(1, 1, 1, 0.24)
        }
        ZelkBrandMarkEmblem {
            visible: !markModel.showsSuiteMarkAlone
            anchors.verticalCenter: parent.verticalCenter
            app: markModel.resolvedApp
            size: root.size
            width: root.size
            height: root.size
        }
    }
}
