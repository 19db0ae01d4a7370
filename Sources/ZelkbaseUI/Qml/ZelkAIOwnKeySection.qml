import QtQuick
import Zelk.UI

// The AI card's provider tiles, the own-key entry for the OpenAI-compatible back end and the
// account hint for the credits one. The card never keeps a key: Save hands it to the host.
ZelkAIDisclosure {
    id: root
    property var card
    readonly property var ui: card.uiState

    function t(en, tr) { return card.uiState.language, card.uiState.languageRevision, card.t(en, tr) }

    title: t("Use my own API key / provider (Optional)", "Kendi API anahtarımı kullanmak istiyorum (İsteğe bağlı)")
    expanded: ui.showOwnKeySection
    onToggled: card.toggleOwnKeySection()

    Column {
        width: parent.width
        spacing: 11

        Item {
            width: parent.width
            height: Math.max(description.implicitHeight, connectButton.visible ? connectButton.implicitHeight : 0)
            Text {
                textFormat: Text.PlainText
                id: description
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - (connectButton.visible ? connectButton.width + 8 : 0)
                text: root.t("Choose whether to use Halvero Credits, your own API key, or local Ollama.",
                             "Halvero kredisi yerine kendi API anahtarınızı veya yerel Ollama motorunu seçebilirsiniz.")
                color: ZelkGlassTokens.textSecondary
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
            ZelkGlassButton {
                id: connectButton
                objectName: "connectZelkFeroButton"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: root.card.canConnectZelkFero
                text: root.t("Connect ZelkFero", "ZelkFero Bağla")
                font.pixelSize: 12
                font.weight: Font.DemiBold
                contentItem: Row {
                    spacing: 5
                    ZelkSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "bolt.fill"
                        color: ZelkGlassTokens.textPrimary
                        pointSize: 11.5
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: connectButton.text
                        font: connectButton.font
                        color: ZelkGlassTokens.textPrimary
                    }
                }
                onClicked: root.card.connectZelkFero()
            }
        }

        Row {
            id: tiles
            width: parent.width
            spacing: 8
            Repeater {
                model: root.card.providerTiles
                Item {
                    id: tile
                    required property var modelData
                    // Reached with Tab, pressed with Space or Return, named for assistive technology.
                    activeFocusOnTab: true
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: tile.modelData.title
                    Keys.onSpacePressed: root.card.selectProvider(tile.modelData.provider)
                    Keys.onReturnPressed: root.card.selectProvider(tile.modelData.provider)
                    Keys.onEnterPressed: root.card.selectProvider(tile.modelData.provider)
                    ZelkFocusRing { controlRadius: 10 }
                    objectName: "providerTile-" + modelData.provider
                    width: (tiles.width - 2 * tiles.spacing) / 3
                    height: tileColumn.implicitHeight + 20
                    ZelkGlassShape {
                        anchors.fill: parent
                        cornerRadius: 10
                        fillColor: tile.modelData.isSelected ? ZelkGlassTokens.surface3 : ZelkGlassTokens.surface1
                        strokeColor: tile.modelData.isSelected
                                     ? Qt.rgba(root.card.accentColor.r, root.card.accentColor.g, root.card.accentColor.b, 0.85)
                                     : ZelkGlassTokens.borderSubtle
                        strokeWidth: 1
                    }
                    Column {
                        id: tileColumn
                        x: 10
                        y: 10
                        width: tile.width - 20
                        spacing: 4
                        Item {
                            width: parent.width
                            height: 14
                            ZelkSymbol {
                                anchors.verticalCenter: parent.verticalCenter
                                name: tile.modelData.icon
                                color: tile.modelData.isSelected ? root.card.accentColor : ZelkGlassTokens.textSecondary
                                pointSize: 12
                            }
                            ZelkSymbol {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                visible: tile.modelData.isSelected
                                name: "checkmark.circle.fill"
                                color: root.card.accentColor
                                pointSize: 12
                            }
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: tile.modelData.title
                            color: ZelkGlassTokens.textPrimary
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        Text {
                            textFormat: Text.PlainText
                            width: parent.width
                            text: tile.modelData.subtitle
                            color: ZelkGlassTokens.textSecondary
                            font.pixelSize: 11
                            elide: Text.ElideRight
                        }
                    }
                    MouseArea {
                        anchors.fill: parent
                        onClicked: root.card.selectProvider(tile.modelData.provider)
                    }
                }
            }
        }

        // The own-key area, for the OpenAI-compatible back end.
        Column {
            width: parent.width
            spacing: 6
            visible: root.card.provider === "openAI"

            Rectangle {
                width: parent.width
                height: 1
                color: ZelkGlassTokens.borderSubtle
            }
            Item {
                width: parent.width
                height: keyLabel.implicitHeight
                Text {
                    textFormat: Text.PlainText
                    id: keyLabel
                    text: root.t("API Key (desktop keyring)", "API Anahtarı (masaüstü anahtarlığı)")
                    color: ZelkGlassTokens.textSecondary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                }
                Row {
                    objectName: "savedKeyBadge"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    visible: root.card.hasSavedAPIKey
                    ZelkSymbol {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "checkmark.shield.fill"
                        color: ZelkGlassTokens.success
                        pointSize: 11
                    }
                    Text {
                        textFormat: Text.PlainText
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.t("Saved securely", "Güvenle kayıtlı")
                        color: ZelkGlassTokens.success
                        font.pixelSize: 11
                        font.weight: Font.Medium
                    }
                }
            }
            Row {
                width: parent.width
                spacing: 8
                ZelkGlassInputField {
                    id: keyField
                    objectName: "apiKeyField"
                    width: parent.width - saveButton.width - (clearButton.visible ? clearButton.width + 8 : 0) - 8
                    cornerRadius: 9
                    horizontalPadding: 10
                    verticalPadding: 7
                    font.pixelSize: 13
                    echoMode: TextInput.Password
                    text: root.ui.apiKeyInput
                    placeholderText: root.card.hasSavedAPIKey
                                     ? root.t("Saved in the keyring — enter a new key to replace…",
                                              "Anahtarlıkta kayıtlı — değiştirmek için yeni anahtar girin…")
                                     : "sk-…"
                    onTextEdited: root.ui.apiKeyInput = text
                }
                ZelkPrimaryButton {
                    id: saveButton
                    objectName: "saveKeyButton"
                    anchors.verticalCenter: keyField.verticalCenter
                    text: root.t("Save Key", "Kaydet")
                    enabled: root.ui.apiKeyInput.trim().length > 0
                    opacity: enabled ? 1 : 0.45
                    onClicked: root.card.saveAPIKey()
                }
                ZelkGlassButton {
                    id: clearButton
                    objectName: "clearKeyButton"
                    anchors.verticalCenter: keyField.verticalCenter
                    visible: root.card.hasSavedAPIKey && root.card.canClearAPIKey
                    text: root.t("Clear", "Temizle")
                    onClicked: root.card.clearAPIKey()
                }
            }
            Text {
                textFormat: Text.PlainText
                objectName: "keyFeedback"
                visible: root.ui.hasApiKeyFeedback
                width: parent.width
                text: root.ui.apiKeyFeedback
                color: root.ui.apiKeyFeedbackIsError ? ZelkGlassTokens.warning : ZelkGlassTokens.success
                font.pixelSize: 11
                wrapMode: Text.WordWrap
            }
            Text {
                textFormat: Text.PlainText
                objectName: "keyWithheldNote"
                visible: root.card.ownKeyIsWithheld
                width: parent.width
                text: root.t("Your key is sent only over https to a server on the internet, so this address gets no key.",
                             "Anahtarınız yalnızca https üzerinden internetteki bir sunucuya gönderilir; bu adrese anahtar gönderilmez.")
                color: ZelkGlassTokens.textMuted
                font.pixelSize: 11
                wrapMode: Text.WordWrap
            }
        }

        // The account hint, for the credits back end.
        Row {
            objectName: "accountHint"
            visible: root.card.provider === "halveroCredits"
            spacing: 6
            width: parent.width
            ZelkSymbol {
                anchors.verticalCenter: parent.verticalCenter
                name: root.card.isSignedIn ? "checkmark.seal.fill" : "info.circle"
                color: root.card.isSignedIn ? ZelkGlassTokens.success : root.card.accentColor
                pointSize: 12
            }
            Text {
                textFormat: Text.PlainText
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 20
                text: root.card.isSignedIn
                      ? root.t("Connected automatically with your Halvero account.", "Halvero hesabınızla otomatik olarak çalışır.")
                      : root.t("Sign in to Halvero above — no separate API key needed.",
                               "Yukarıdan Halvero hesabınıza giriş yapın — ayrıca API anahtarı gerekmez.")
                color: ZelkGlassTokens.textSecondary
                font.pixelSize: 12
                wrapMode: Text.WordWrap
            }
        }
    }
}
