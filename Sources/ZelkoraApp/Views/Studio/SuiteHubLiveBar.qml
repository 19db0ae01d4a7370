import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Zelk.UI
import Zelkora.Studio

// The live suite bus card of the suite hub: what the sibling apps report as pills, a refresh, and
// the featured suite commands. It takes no space when there is nothing to show.
ZelkGlassCard {
    id: root
    property QtObject controller
    property color accent
    readonly property alias bar: bar

    padding: 14
    cornerRadius: 14
    visible: bar.isVisible

    function alpha(colour, opacity) {
        return Qt.rgba(colour.r, colour.g, colour.b, opacity)
    }

    SuiteHubLiveBarModel {
        id: bar
        objectName: "liveBarModel"
        controller: root.controller
    }

    component Pill: Item {
        id: pill
        property string symbol
        property string text
        property color tint
        implicitWidth: pillRow.implicitWidth + 16
        implicitHeight: pillRow.implicitHeight + 7
        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: root.alpha(pill.tint, 0.14)
        }
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 5
            ZelkSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: pill.symbol
                pointSize: 10
                color: pill.tint
            }
            Text {
                textFormat: Text.PlainText
                objectName: "pillText"
                anchors.verticalCenter: parent.verticalCenter
                text: pill.text
                color: ZelkGlassTokens.textPrimary
                font.pixelSize: 11
                font.weight: Font.Medium
                font.family: "monospace"
            }
        }
    }

    Column {
        width: root.width - 2 * root.padding
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(statusRow.implicitHeight, refreshButton.height)
            Row {
                id: statusRow
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Row {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 6
                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 7
                        height: 7
                        radius: 3.5
                        color: ZelkGlassTokens.success
                    }
                    Text {
                        textFormat: Text.PlainText
                        text: bar.texts.title
                        color: ZelkGlassTokens.textPrimary
                        font.pixelSize: 12
                        font.weight: Font.DemiBold
                    }
                }
                Pill {
                    objectName: "ramPill"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: bar.hasRamPill
                    symbol: "memorychip"
                    text: bar.ramPillText
                    tint: bar.isMemoryCritical ? ZelkGlassTokens.danger : root.accent
                }
                Pill {
                    objectName: "cpuPill"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: bar.hasCpuPill
                    symbol: "waveform.path.ecg"
                    text: bar.cpuPillText
                    tint: Qt.rgba(56 / 255, 232 / 255, 1, 1)
                }
                Pill {
                    objectName: "frozenPill"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: bar.hasFrozenPill
                    symbol: "exclamationmark.triangle.fill"
                    text: bar.frozenPillText
                    tint: ZelkGlassTokens.warning
                }
            }
            T.AbstractButton {
                id: refreshButton
                objectName: "liveRefreshButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 24
                height: 24
                hoverEnabled: true
                text: bar.texts.refreshTooltip
                Accessible.name: text
                Keys.onReturnPressed: clicked()
                Keys.onEnterPressed: clicked()
                contentItem: Item {}
                background: Item {
                    ZelkSymbol {
                        anchors.centerIn: parent
                        name: "arrow.clockwise"
                        pointSize: 11
                        color: ZelkGlassTokens.textSecondary
                    }
                    ZelkFocusRing { capsule: true; gap: 0; shown: refreshButton.visualFocus }
                }
                onClicked: bar.refresh()
                ZelkToolTip { visible: parent.hovered; text: bar.texts.refreshTooltip }
            }
        }

        Flickable {
            id: commands
            objectName: "commandRow"
            visible: bar.actions.length > 0
            width: parent.width
            height: commandTiles.implicitHeight
            contentWidth: commandTiles.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ZelkFocusFollower { flickable: commands; margin: 3 }
            Row {
                id: commandTiles
                spacing: 8
                Repeater {
                    model: bar.actions
                    delegate: T.AbstractButton {
                        id: tile
                        required property var modelData
                        required property int index
                        objectName: "commandTile"
                        implicitWidth: tileRow.implicitWidth + 20
                        implicitHeight: tileRow.implicitHeight + 12
                        text: modelData.title
                        Accessible.name: text
                        Keys.onReturnPressed: clicked()
                        Keys.onEnterPressed: clicked()
                        onClicked: bar.runAction(tile.index)
                        contentItem: Item {}
                        background: ZelkGlassShape {
                            capsule: true
                            fillColor: tile.pressed ? ZelkGlassTokens.surface3 : ZelkGlassTokens.surface2
                            strokeColor: ZelkGlassTokens.borderSubtle
                            strokeWidth: 0.75
                            ZelkFocusRing { capsule: true; shown: tile.visualFocus }
                        }
                        Row {
                            id: tileRow
                            anchors.centerIn: parent
                            spacing: 6
                            ZelkSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: tile.modelData.symbolName
                                pointSize: 11
                                color: root.accent
                            }
                            Text {
                                textFormat: Text.PlainText
                                anchors.verticalCenter: parent.verticalCenter
                                text: tile.modelData.title
                                color: ZelkGlassTokens.textPrimary
                                font.pixelSize: 12
                                font.weight: Font.Medium
                            }
                        }
                    }
                }
            }
        }
    }
}
