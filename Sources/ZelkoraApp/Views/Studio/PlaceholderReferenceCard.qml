import QtQuick
import Zelk.UI

// The reference of the six placeholders a template may hold, each token beside its meaning.
ZelkGlassCard {
    id: card
    property var ui
    property color accent
    property var rows: []
    padding: 16
    cornerRadius: 16
    implicitHeight: column.implicitHeight + 2 * padding

    // Reading the controller's language makes every text binding follow it.
    function t(en, tr) {
        const language = card.ui && card.ui.controller ? card.ui.controller.language : ""
        return card.ui ? card.ui.text(en, tr) : (language === "tr" ? tr : en)
    }

    Column {
        id: column
        width: card.width - 2 * card.padding
        spacing: 8
        Row {
            spacing: 6
            ZelkSymbol { name: "curlybraces"; pointSize: 14; color: ZelkGlassTokens.textPrimary; anchors.verticalCenter: parent.verticalCenter }
            Text {
                textFormat: Text.PlainText
                objectName: "placeholderHeading"
                text: card.t("Dynamic Placeholders", "Dinamik Yer Tutucular")
                font.pixelSize: 14
                font.bold: true
                color: ZelkGlassTokens.textPrimary
            }
        }
        Repeater {
            model: card.rows
            delegate: Item {
                required property var modelData
                width: column.width
                height: Math.max(token.implicitHeight, meaning.implicitHeight) + 6
                Text {
                    textFormat: Text.PlainText
                    id: token
                    anchors.left: parent.left
                    anchors.verticalCenter: parent.verticalCenter
                    text: modelData.token
                    font.pixelSize: 12
                    font.bold: true
                    font.family: "DejaVu Sans Mono"
                    color: card.accent
                }
                Text {
                    textFormat: Text.PlainText
                    id: meaning
                    objectName: "placeholderMeaning"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.t(modelData.en, modelData.tr)
                    font.pixelSize: 12
                    color: ZelkGlassTokens.textSecondary
                }
            }
        }
    }
}
