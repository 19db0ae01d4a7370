import QtQuick
import QtQuick.Controls.Basic
import Zelk.UI

// The live state of the memory app's four-step offload. It draws only what the model holds and
// never changes it: Cancel and the dismiss cross go to the host's actions through the model.
Item {
    id: root
    required property QtObject model
    readonly property var content: model.content
    readonly property bool compact: model.compact
    readonly property color accent: content.accent

    function alpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }
    function size(small, regular) { return compact ? small : regular }

    implicitWidth: 520
    implicitHeight: stack.implicitHeight + 2 * size(8, 10)

    ZelkGlassShape {
        anchors.fill: parent
        cornerRadius: root.size(10, 11)
        fillColor: root.alpha(root.accent, 0.12)
        strokeColor: root.alpha(root.accent, 0.4)
        strokeWidth: 1
    }

    Column {
        id: stack
        x: root.size(10, 14)
        y: root.size(8, 10)
        width: root.width - 2 * x
        spacing: root.size(6, 8)

        Item {
            id: header
            width: parent.width
            height: Math.max(leading.implicitHeight, trailing.implicitHeight)
            Row {
                id: leading
                spacing: 8
                anchors.verticalCenter: parent.verticalCenter
                BusyIndicator {
                    objectName: "spinner"
                    visible: root.content.isRunning
                    running: visible
                    implicitWidth: 16
                    implicitHeight: 16
                    padding: 0
                    anchors.verticalCenter: parent.verticalCenter
                }
                ZelkSymbol {
                    objectName: "sealIcon"
                    visible: !root.content.isRunning
                    anchors.verticalCenter: parent.verticalCenter
                    name: "checkmark.seal.fill"
                    color: ZelkGlassTokens.success
                    pointSize: root.size(12, 14)
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: badge.implicitWidth + 12
                    implicitHeight: badge.implicitHeight + 4
                    radius: height / 2
                    color: root.alpha(root.accent, 0.24)
                    Text {
                        textFormat: Text.PlainText
                        id: badge
                        objectName: "stepBadge"
                        anchors.centerIn: parent
                        text: root.content.badge
                        color: root.accent
                        font.pixelSize: root.size(9, 10)
                        font.bold: true
                        font.family: "monospace"
                    }
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "phaseTitle"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.content.title
                    color: ZelkGlassTokens.textPrimary
                    font.pixelSize: root.size(11, 13)
                    font.weight: Font.DemiBold
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, header.width - trailing.implicitWidth - 4 - x)
                }
            }
            Row {
                id: trailing
                spacing: 8
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                Text {
                    textFormat: Text.PlainText
                    objectName: "byteCounts"
                    visible: text !== ""
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.content.byteCounts
                    color: ZelkGlassTokens.textSecondary
                    font.pixelSize: root.size(10, 11)
                    font.weight: Font.DemiBold
                    font.family: "monospace"
                }
                Text {
                    textFormat: Text.PlainText
                    objectName: "percent"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.content.percent
                    color: root.accent
                    font.pixelSize: root.size(11, 12)
                    font.bold: true
                    font.family: "monospace"
                }
                ZelkGlassButton {
                    objectName: "cancelButton"
                    visible: root.content.showsCancel
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.content.cancelTitle
                    font.pixelSize: root.size(10, 11)
                    font.weight: Font.DemiBold
                    topPadding: 3
                    bottomPadding: 3
                    leftPadding: 8
                    rightPadding: 8
                    onClicked: root.model.cancel()
                }
                Item {
                    objectName: "dismissButton"
                    // Reached with Tab, pressed with Space or Return, named for assistive technology.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: qsTr("Dismiss")
                    Keys.onSpacePressed: root.model.dismiss()
                    Keys.onReturnPressed: root.model.dismiss()
                    Keys.onEnterPressed: root.model.dismiss()
                    ZelkFocusRing { capsule: true }
                    visible: root.content.showsDismiss
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: 16
                    implicitHeight: 16
                    ZelkSymbol { anchors.centerIn: parent; name: "xmark"; color: ZelkGlassTokens.textMuted; pointSize: 9.5 }
                    MouseArea { anchors.fill: parent; onClicked: root.model.dismiss() }
                }
            }
        }

        Item {
            objectName: "progressBar"
            width: parent.width
            height: root.size(5, 7)
            Rectangle { anchors.fill: parent; radius: height / 2; color: Qt.rgba(1, 1, 1, 0.1) }
            Rectangle {
                objectName: "progressFill"
                width: root.model.fillWidth(root.content.barFraction, parent.width)
                height: parent.height
                radius: height / 2
                visible: width > 0
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: root.alpha(root.accent, 0.75) }
                    GradientStop { position: 1; color: root.accent }
                }
            }
        }

        Text {
            textFormat: Text.PlainText
            objectName: "detailLine"
            visible: text !== ""
            width: parent.width
            text: root.content.detail
            color: ZelkGlassTokens.textSecondary
            font.pixelSize: root.size(10, 11)
            font.family: "monospace"
            wrapMode: Text.Wrap
            maximumLineCount: root.compact ? 2 : 1
            elide: Text.ElideRight
        }

        Grid {
            id: steps
            objectName: "stepPills"
            visible: !root.compact
            readonly property int cols: Math.max(1, Math.floor((width + 6) / (135 + 6)))
            width: parent.width
            columns: cols
            columnSpacing: 6
            rowSpacing: 6
            Repeater {
                model: root.content.steps
                delegate: Rectangle {
                    required property var modelData
                    objectName: "stepPill"
                    width: (steps.width - (steps.cols - 1) * 6) / steps.cols
                    height: pillRow.implicitHeight + 6
                    radius: height / 2
                    color: root.alpha(modelData.colour, modelData.fillOpacity)
                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: 4
                        ZelkSymbol { anchors.verticalCenter: parent.verticalCenter; name: modelData.symbol; color: modelData.colour; pointSize: 9.5 }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: modelData.title
                            color: modelData.colour
                            font.pixelSize: 10
                            font.weight: modelData.semibold ? Font.DemiBold : Font.Normal
                            maximumLineCount: 1
                        }
                    }
                }
            }
        }
    }
}
