import QtQuick
import QtQuick.Controls
import Zelk.UI

// One-tap commands to the memory, process and telemetry apps of the suite. Nothing at all shows
// when no sibling is present. The outcome of each tap comes back once through `feedback`.
Item {
    id: root
    property string currentApp
    // -1: the host has no memory summary / no live status of the process app.
    property int frozenAppCount: -1
    property int problematicCount: -1
    property string language: "en"
    property bool compact: false
    readonly property alias model: stripModel
    signal feedback(string message)

    visible: stripModel.chips.length > 0
    implicitWidth: visible ? Math.min(lane.contentWidth, 10000) : 0
    implicitHeight: visible ? row.implicitHeight + (compact ? 0 : 14) : 0

    ZelkSuiteQuickActionsStripModel {
        id: stripModel
        currentApp: root.currentApp
        frozenAppCount: root.frozenAppCount
        problematicCount: root.problematicCount
        language: root.language
        compact: root.compact
        onFeedback: message => root.feedback(message)
    }

    Rectangle {
        anchors.fill: parent
        visible: !root.compact
        color: ZelkGlassTokens.surface1
    }

    Flickable {
        id: lane
        anchors.fill: parent
        contentWidth: row.implicitWidth + (root.compact ? 4 : 28)
        contentHeight: height
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Row {
            id: row
            x: root.compact ? 2 : 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: root.compact ? 6 : 8

            Row {
                objectName: "stripCaption"
                visible: !root.compact
                anchors.verticalCenter: parent.verticalCenter
                spacing: 5
                rightPadding: 2
                ZelkSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "square.grid.2x2.fill"
                    color: ZelkGlassTokens.textMuted
                    pointSize: 10
                }
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: stripModel.captionText
                    font.pixelSize: 11
                    font.bold: true
                    color: ZelkGlassTokens.textMuted
                }
            }

            Repeater {
                model: stripModel.chips
                delegate: Item {
                    id: chip
                    required property var modelData
                    // Reached with Tab, pressed with Space or Return, named for assistive technology.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: chip.modelData.title
                    Keys.onSpacePressed: stripModel.trigger(chip.modelData.number)
                    Keys.onReturnPressed: stripModel.trigger(chip.modelData.number)
                    Keys.onEnterPressed: stripModel.trigger(chip.modelData.number)
                    ZelkFocusRing { capsule: true }
                    objectName: "chip" + modelData.number
                    readonly property color tint: modelData.tint
                    readonly property bool emphasized: modelData.emphasized
                    readonly property color foreground: emphasized ? "white" : tint
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    implicitWidth: chipRow.implicitWidth + (root.compact ? 16 : 20)
                    implicitHeight: chipRow.implicitHeight + (root.compact ? 8 : 10)
                    width: implicitWidth
                    height: implicitHeight
                    opacity: area.pressed ? 0.78 : 1

                    ZelkGlassShape {
                        anchors.fill: parent
                        capsule: true
                        fillColor: Qt.rgba(chip.tint.r, chip.tint.g, chip.tint.b, chip.emphasized ? 0.3 : 0.14)
                        strokeColor: Qt.rgba(chip.tint.r, chip.tint.g, chip.tint.b, chip.emphasized ? 0.65 : 0.32)
                        strokeWidth: 1
                    }
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 5
                        ZelkSymbol {
                            anchors.verticalCenter: parent.verticalCenter
                            name: chip.modelData.symbol
                            color: chip.foreground
                            pointSize: root.compact ? 9.5 : 10.5
                        }
                        Text {
                            textFormat: Text.PlainText
                            anchors.verticalCenter: parent.verticalCenter
                            text: chip.modelData.title
                            font.pixelSize: root.compact ? 10 : 11
                            font.weight: Font.DemiBold
                            color: chip.foreground
                        }
                    }
                    MouseArea {
                        id: area
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: stripModel.trigger(chip.modelData.number)
                        ZelkToolTip { visible: parent.containsMouse; text: chip.modelData.helpText; delay: 700 }
                    }
                }
            }
        }
    }
}
