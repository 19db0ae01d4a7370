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

    MenuItem {
        readonly property var entry: menu.model.entries[0]
        text: (menu.model.rightToLeft ? "\u200F" : "\u200E") + entry.label
        icon.source: entry.checked ? "image://zelksymbol/checkmark/" + palette.text.toString().substring(1) : ""
        // Kept out of the shared pixmap cache, as ZelkSymbol does.
        icon.cache: false
        onTriggered: menu.model.chooseSystem()
    }
    MenuSeparator {}
    Repeater {
        model: menu.model.entries.slice(2)
        MenuItem {
            required property var modelData
            // A native name in another script would otherwise turn the whole line around.
            text: (menu.model.rightToLeft ? "\u200F" : "\u200E") + modelData.label
            icon.source: modelData.checked ? "image://zelksymbol/checkmark/" + palette.text.toString().substring(1) : ""
            icon.cache: false
            onTriggered: menu.model.chooseLanguage(modelData.code)
        }
    }
}
