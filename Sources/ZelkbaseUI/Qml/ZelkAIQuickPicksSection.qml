import QtQuick
import Zelk.UI

// The AI card's quick model picks: up to four tiles, each one click from a ready choice.
ZelkGlassCard {
    id: root
    property var card

    function t(en, tr) { return card.uiState.language, card.uiState.languageRevision, card.t(en, tr) }
    function tint(name) { return name === "accent" ? card.accentColor : ZelkGlassTokens[name] }

    padding: 16
    cornerRadius: 14

    Column {
        width: root.width - 2 * root.padding
        spacing: 11

        Item {
            width: parent.width
            height: Math.max(heading.implicitHeight, activePill.height)
            Column {
                id: heading
                spacing: 2
                width: parent.width - activePill.width - 6
                Text {
                    textFormat: Text.PlainText
                    text: root.t("2. Quick Model Selection", "2. Hızlı Model Seçimi")
                    color: ZelkGlassTokens.textPrimary
                    font.pixelSize: 14
                    font.weight: Font.Bold
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: root.t("Not sure which to pick? Auto selects the best model for each task.",
                                 "Emin değilseniz Otomatik seçeneği sizin için en uygun modeli seçer.")
                    color: ZelkGlassTokens.textSecondary
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                }
            }
            Item {
                id: activePill
                objectName: "activeModelPill"
                anchors.right: parent.right
                // One line; long router names fit before the heading yields more room.
                width: Math.min(pillText.implicitWidth + 18, root.width * 0.6)
                height: pillText.implicitHeight + 8
                property string label: pillText.text
                ZelkGlassShape {
                    anchors.fill: parent
                    capsule: true
                    fillColor: Qt.rgba(root.card.accentColor.r, root.card.accentColor.g, root.card.accentColor.b, 0.14)
                    strokeColor: Qt.rgba(root.card.accentColor.r, root.card.accentColor.g, root.card.accentColor.b, 0.35)
                    strokeWidth: 1
                }
                Text {
                    textFormat: Text.PlainText
                    id: pillText
                    anchors.centerIn: parent
                    width: parent.width - 18
                    horizontalAlignment: Text.AlignHCenter
                    text: root.t("Active", "Aktif") + ": " + root.card.activeModelName
                    color: root.card.accentColor
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                }
            }
        }

        Grid {
            id: grid
            columns: 2
            rowSpacing: 8
            columnSpacing: 8
            width: parent.width
            readonly property real cellWidth: (width - columnSpacing) / 2
            Repeater {
                model: root.card.quickPicks
                Item {
                    id: tile
                    required property var modelData
                    required property int index
                    objectName: "quickPick-" + index
                    width: grid.cellWidth
                    height: Math.max(84, tileColumn.implicitHeight + rowName.implicitHeight + 27)
                    readonly property color badgeColor: root.tint(modelData.badgeTint)
                    ZelkGlassShape {
                        anchors.fill: parent
                        cornerRadius: 11
                        fillColor: tile.modelData.isSelected
                                   ? Qt.rgba(root.card.accentColor.r, root.card.accentColor.g, root.card.accentColor.b, 0.16)
                                   : ZelkGlassTokens.surface1
                        strokeColor: tile.modelData.isSelected
                                     ? Qt.rgba(root.card.accentColor.r, root.card.accentColor.g, root.card.accentColor.b, 0.8)
                                     : ZelkGlassTokens.borderSubtle
                        strokeWidth: 1
                    }
                    Column {
                        id: tileColumn
                        x: 11
                        y: 11
                        width: tile.width - 22
                        spacing: 5
                        Item {
                            width: parent.width
                            height: Math.max(titleText.implicitHeight, badge.height)
                            Text {
                                textFormat: Text.PlainText
                                id: titleText
                                anchors.verticalCenter: parent.verticalCenter
                                width: Math.min(implicitWidth, parent.width - badge.width - 4)
                                text: tile.modelData.title
                                color: ZelkGlassTokens.textPrimary
                                font.pixelSize: 13
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                            Item {
                                id: badge
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                width: badgeText.implicitWidth + 13
                                height: badgeText.implicitHeight + 4
                                ZelkGlassShape {
                                    anchors.fill: parent
                                    capsule: true
                                    fillColor: Qt.rgba(tile.badgeColor.r, tile.badgeColor.g, tile.badgeColor.b, 0.15)
                                }
                                Text {
                                    textFormat: Text.PlainText
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: tile.modelData.badge
                                    color: tile.badgeColor
                                    font.pixelSize: 10
                                    font.weight: Font.DemiBold
                                }
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: tile.modelData.description
                            color: ZelkGlassTokens.textSecondary
                            font.pixelSize: 11
                            wrapMode: Text.WordWrap
                            maximumLineCount: 2
                            elide: Text.ElideRight
                        }
                    }
                    // The picked model's name sits at the foot of the tile, below a flexible gap.
                    Text {
                        textFormat: Text.PlainText
                        id: rowName
                        x: 11
                        width: tile.width - 22
                        anchors.bottom: parent.bottom
                        anchors.bottomMargin: 11
                        text: tile.modelData.rowName
                        color: ZelkGlassTokens.textMuted
                        font.pixelSize: 11
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.card.selectQuickPick(tile.index)
                    }
                }
            }
        }
    }
}
