import QtQuick
import Zelk.UI

// The AI settings card a sibling app embeds: the account, quick picks, every model, the own key
// and provider, and the advanced settings, over one ZelkAIUnifiedSettingsCardModel (`card`).
Item {
    id: root
    property var card

    function t(en, tr) { return card.uiState.language, card.uiState.languageRevision, card.t(en, tr) }

    implicitWidth: 560
    implicitHeight: column.implicitHeight
    LayoutMirroring.enabled: ZelkLanguageEnvironment.isRightToLeft(card.uiState.language)
    LayoutMirroring.childrenInherit: true

    // Shown means on screen: each appearance refreshes the account, then the catalog.
    onVisibleChanged: visible ? card.appear() : card.disappear()
    Component.onCompleted: if (visible) card.appear()
    Component.onDestruction: card.disappear()

    Column {
        id: column
        width: root.width
        spacing: 12

        ZelkAICreditsSection { width: parent.width; card: root.card }
        ZelkAIQuickPicksSection { width: parent.width; card: root.card }

        // A catalog-named host is never handed the user's key without the user's word.
        ZelkGlassCard {
            objectName: "keyHostConfirmation"
            visible: root.card.pendingKeyHost.length > 0
            width: parent.width
            padding: 12
            cornerRadius: 12
            Column {
                width: parent.parent.width - 24
                spacing: 8
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: root.t("Send your own API key to " + root.card.pendingKeyHost + "?",
                                 "Kendi API anahtarınız " + root.card.pendingKeyHost + " adresine gönderilsin mi?")
                    color: ZelkGlassTokens.textPrimary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    wrapMode: Text.WordWrap
                }
                Text {
                    textFormat: Text.PlainText
                    width: parent.width
                    text: root.t("The downloaded model list names this server for the model. Use it only if you trust it.",
                                 "İndirilen model listesi bu model için bu sunucuyu gösteriyor. Yalnızca güveniyorsanız kullanın.")
                    color: ZelkGlassTokens.textSecondary
                    font.pixelSize: 12
                    wrapMode: Text.WordWrap
                }
                Row {
                    spacing: 8
                    ZelkPrimaryButton {
                        objectName: "confirmKeyHostButton"
                        text: root.t("Use This Server", "Bu Sunucuyu Kullan")
                        onClicked: root.card.confirmPendingSelection()
                    }
                    ZelkGlassButton {
                        objectName: "cancelKeyHostButton"
                        text: root.t("Cancel", "Vazgeç")
                        onClicked: root.card.cancelPendingSelection()
                    }
                }
            }
        }

        ZelkAIAllModelsSection { objectName: "allModels"; width: parent.width; card: root.card }
        ZelkAIOwnKeySection { objectName: "ownKey"; width: parent.width; card: root.card }
        ZelkAIAdvancedSection { objectName: "advanced"; width: parent.width; card: root.card }
    }
}
