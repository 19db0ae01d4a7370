import QtQuick
import Zelk.UI

// One model of the AI card's list: name, badges, vendor, summary and chips. A click is one
// selection; the rules (price class, memory chip, selection) come from the card's model.
Item {
    id: root
    property var card
    required property string displayName
    required property string vendor
    required property string summaryText
    required property bool isManagedAutoRouter
    required property bool isInstalledLocally
    required property bool isSelected
    required property var chips
    signal clicked()

    function t(en, tr) { return card.uiState.language, card.uiState.languageRevision, card.t(en, tr) }
    function tint(name) { return name === "accent" ? card.accentColor : ZelkGlassTokens[name] }

    implicitHeight: content.implicitHeight + 16

    ZelkGlassShape {
        anchors.fill: parent
        cornerRadius: 9
        fillColor: root.isSelected ? ZelkGlassTokens.surface3 : ZelkGlassTokens.surface1
        strokeColor: root.isSelected ? Qt.rgba(card.accentColor.r, card.accentColor.g, card.accentColor.b, 0.8)
                                     : ZelkGlassTokens.borderSubtle
        strokeWidth: 1
    }
    Column {
        id: content
        x: 10
        y: 8
        width: root.width - 20
        spacing: 5

        Item {
            width: parent.width
            height: Math.max(nameText.implicitHeight, 16)
            Row {
                id: leading
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, parent.width - trailing.width - 4)
                clip: true
                Text {
                    textFormat: Text.PlainText
                    id: nameText
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.displayName
                    color: ZelkGlassTokens.textPrimary
                    font.pixelSize: 12
                    font.weight: Font.DemiBold
                    elide: Text.ElideRight
                    width: Math.min(implicitWidth, root.width - 20 - trailing.width - 150)
                }
                ZelkAIChip {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.isManagedAutoRouter
                    text: root.t("Recommended", "Önerilen")
                    tint: card.accentColor
                }
                ZelkAIChip {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.isInstalledLocally
                    text: root.t("Ready on this computer", "Bu bilgisayarda hazır")
                    tint: ZelkGlassTokens.success
                }
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
                Text {
                    textFormat: Text.PlainText
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.vendor
                    color: ZelkGlassTokens.textMuted
                    font.pixelSize: 11
                    font.weight: Font.Medium
                }
                ZelkSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.isSelected
                    name: "checkmark.circle.fill"
                    color: card.accentColor
                    pointSize: 13
                }
            }
        }
        Text {
            textFormat: Text.PlainText
            visible: root.summaryText.length > 0
            width: parent.width
            text: root.summaryText
            color: ZelkGlassTokens.textSecondary
            font.pixelSize: 11
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
        }
        ZelkFlowLayout {
            width: parent.width
            spacing: 5
            lineSpacing: 4
            Repeater {
                model: root.chips
                ZelkAIChip {
                    required property var modelData
                    text: modelData.text
                    tint: root.tint(modelData.tint)
                }
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: root.clicked()
    }
}
