import QtQuick
import QtQuick.Controls
import Zelk.UI

// The language choices of both language controls: the system entry, a divider, then every
// language by English name. The labels are read again each time the menu opens.
Menu {
    id: menu
    required property ZelkLanguageMenuModel model

    onAboutToShow: model.refresh()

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
