import QtQuick
import Zelk.UI

// The AI card's advanced section: the catalog's summary with a forced update, and the endpoint
// and model typed by hand. Every keystroke writes the configuration; nothing is trimmed.
ZelkAIDisclosure {
    id: root
    property var card
    readonly property var ui: card.uiState

    function t(en, tr) { return card.uiState.language, card.uiState.languageRevision, card.t(en, tr) }

    title: t("Advanced settings (Catalog sync & manual endpoint)", "Gelişmiş ayarlar (Katalog güncelleme ve özel uç nokta)")
    expanded: ui.showAdvancedSettings
    onToggled: card.toggleAdvancedSettings()

    Column {
        width: parent.width
        spacing: 10

        Item {
            width: parent.width
            height: Math.max(summary.implicitHeight, updateButton.implicitHeight)
            Text {
                textFormat: Text.PlainText
                id: summary
                objectName: "catalogSummary"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - updateButton.width - 8
                text: root.card.catalogSummary
                color: ZelkGlassTokens.textSecondary
                font.pixelSize: 11
                elide: Text.ElideRight
            }
            ZelkGlassButton {
                id: updateButton
                objectName: "updateModelListButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                enabled: !root.card.isSyncing
                text: root.t("Update Model List", "Model Listesini Güncelle")
                contentItem: Row {
                    spacing: 5
                    ZelkAIBusySpinner {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.card.isSyncing
                        color: ZelkGlassTokens.textPrimary
                    }
                    ZelkSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !root.card.isSyncing
                        name: "arrow.triangle.2.circlepath"
                        color: ZelkGlassTokens.textPrimary
                        pointSize: 12
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: updateButton.text
                        font: updateButton.font
                        color: ZelkGlassTokens.textPrimary
                    }
                }
                onClicked: root.card.updateModelList()
            }
        }
        Rectangle {
            width: parent.width
            height: 1
            color: ZelkGlassTokens.borderSubtle
        }
        Column {
            width: parent.width
            spacing: 8
            Text {
                textFormat: Text.PlainText
                text: root.t("Manual Endpoint & Model Override", "Manuel Uç Nokta & Model Ayarı")
                color: ZelkGlassTokens.textSecondary
                font.pixelSize: 11
                font.weight: Font.DemiBold
            }
            Repeater {
                model: [
                    { key: "endpoint", en: "Endpoint", tr: "Uç Nokta" },
                    { key: "model", en: "Model ID", tr: "Model Kimliği" }
                ]
                Row {
                    id: fieldRow
                    required property var modelData
                    width: parent.width
                    spacing: 10
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        // Wide enough for the longer Turkish labels; never narrower than 72.
                        width: 92
                        text: root.t(fieldRow.modelData.en, fieldRow.modelData.tr)
                        color: ZelkGlassTokens.textSecondary
                        font.pixelSize: 12
                        font.weight: Font.Medium
                        elide: Text.ElideRight
                    }
                    ZelkGlassInputField {
                        objectName: fieldRow.modelData.key + "Field"
                        width: fieldRow.width - 102
                        cornerRadius: 8
                        horizontalPadding: 9
                        verticalPadding: 6
                        font.family: "DejaVu Sans Mono"
                        font.pixelSize: 12
                        text: fieldRow.modelData.key === "endpoint" ? root.card.endpointURL : root.card.model
                        placeholderText: fieldRow.modelData.key === "endpoint" ? root.card.endpointPlaceholder
                                                                                : root.card.modelPlaceholder
                        onTextEdited: fieldRow.modelData.key === "endpoint" ? root.card.setEndpointText(text)
                                                                             : root.card.setModelText(text)
                    }
                }
            }
            Row {
                objectName: "accountTokenWarning"
                visible: root.card.accountTokenWarning.length > 0
                width: parent.width
                spacing: 6
                ZelkSymbol {
                    name: "exclamationmark.triangle.fill"
                    color: ZelkGlassTokens.warning
                    pointSize: 11
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width - 20
                    text: root.card.accountTokenWarning
                    color: ZelkGlassTokens.textPrimary
                    font.pixelSize: 11
                    wrapMode: Text.WordWrap
                }
            }
        }
    }
}
