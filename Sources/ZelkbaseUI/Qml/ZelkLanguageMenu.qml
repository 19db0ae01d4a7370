import QtQuick
import QtQuick.Controls
import Zelk.UI

// The language choices of both language controls: the system entry, a divider, then every
// language by English name. The labels are read again each time the menu opens.
Menu {
    id: menu
    required property ZelkLanguageMenuModel model

    onAboutToShow: model.refresh()

    // As wide as its widest entry, as a desktop menu is: no language name is ever shortened.
    readonly property real widestEntry: {
        let widest = 0
        for (let i = 0; i < count; ++i) {
            const entry = itemAt(i)
            if (entry !== null)
                widest = Math.max(widest, entry.implicitWidth)
        }
        return widest
    }

    // Dressed in the dark glass of the windows it opens over, not the platform's light menu.
    palette.window: Qt.rgba(0.09, 0.08, 0.16, 0.97)
    palette.base: Qt.rgba(0.09, 0.08, 0.16, 0.97)
    palette.light: Qt.rgba(0.09, 0.08, 0.16, 0.97)
    palette.text: ZelkGlassTokens.textPrimary
    palette.windowText: ZelkGlassTokens.textPrimary
    palette.buttonText: ZelkGlassTokens.textPrimary
    palette.brightText: ZelkGlassTokens.textPrimary
    palette.highlight: Qt.rgba(1, 1, 1, 0.14)
    palette.highlightedText: ZelkGlassTokens.textPrimary
    palette.mid: ZelkGlassTokens.borderSubtle
    palette.dark: ZelkGlassTokens.borderSubtle
    background: Item {
        implicitWidth: Math.max(220, menu.widestEntry + menu.leftPadding + menu.rightPadding)
        implicitHeight: 32
        ZelkGlassShape {
            objectName: "languageMenuBackground"
            anchors.fill: parent
            fillColor: Qt.rgba(0.09, 0.08, 0.16, 0.97)
            strokeColor: ZelkGlassTokens.borderStrong
            strokeWidth: 1
            cornerRadius: 10
        }
    }

    // An entry: the check mark of the chosen one, then the name drawn as typed.
    component LanguageItem: MenuItem {
        id: item
        property string label
        property bool chosen
        signal chosenByUser()
        // A native name in another script would otherwise turn the whole line around.
        text: (menu.model.rightToLeft ? "\u200F" : "\u200E") + label
        Accessible.name: label
        Accessible.checkable: true
        Accessible.checked: chosen
        // Closed first: a choice rebuilds the entries, and with them the one chosen.
        onTriggered: {
            menu.close()
            item.chosenByUser()
        }
        contentItem: Item {
            implicitWidth: 22 + entryName.implicitWidth
            implicitHeight: Math.max(16, entryName.implicitHeight)
            ZelkSymbol {
                objectName: "languageCheckmark"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                visible: item.chosen
                name: "checkmark"
                pointSize: 11
                color: ZelkGlassTokens.textPrimary
            }
            Text {
                id: entryName
                objectName: "languageName"
                textFormat: Text.PlainText
                anchors.left: parent.left
                anchors.leftMargin: 22
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: item.text
                font: item.font
                color: ZelkGlassTokens.textPrimary
            }
        }
    }

    LanguageItem {
        readonly property var entry: menu.model.entries[0]
        label: entry.label
        chosen: entry.checked
        onChosenByUser: menu.model.chooseSystem()
    }
    // A hairline the dark glass shows: the style's own divider is drawn in a colour it hides.
    MenuSeparator {
        objectName: "languageMenuDivider"
        contentItem: Rectangle {
            implicitWidth: 188
            implicitHeight: 1
            color: ZelkGlassTokens.borderStrong
        }
    }
    Repeater {
        model: menu.model.entries.slice(2)
        LanguageItem {
            required property var modelData
            label: modelData.label
            chosen: modelData.checked
            onChosenByUser: menu.model.chooseLanguage(modelData.code)
        }
    }
}
