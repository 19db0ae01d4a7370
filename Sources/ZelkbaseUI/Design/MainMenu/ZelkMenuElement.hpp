#pragma once

#include <functional>
#include <string>
#include <vector>

#include <Qt>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk::ui {

// One entry of a menu built in code. Every closure runs on the main thread, and the text closures
// run again each time the entry's menu opens, so titles follow the interface language.
struct ZelkMenuElement {
    enum class Kind { item, divider, submenu };

    Kind kind = Kind::item;
    std::function<std::string()> title;
    // Empty: no shortcut. One key ("z", ","), combined with `modifiers`.
    std::string keyEquivalent;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    std::function<bool()> isEnabled; // absent: enabled
    std::function<bool()> isHidden;  // absent: shown
    bool skipWhenEditingText = false;
    std::function<void()> action;
    // Produced anew each time the submenu opens.
    std::function<std::vector<ZelkMenuElement>()> items;

    static ZelkMenuElement item(std::function<std::string()> title, std::string keyEquivalent,
                                Qt::KeyboardModifiers modifiers, std::function<bool()> isEnabled,
                                std::function<bool()> isHidden, bool skipWhenEditingText, std::function<void()> action);
    static ZelkMenuElement divider(std::function<bool()> isHidden = {});
    static ZelkMenuElement submenu(std::function<std::string()> title,
                                   std::function<std::vector<ZelkMenuElement>()> items);

    // "Language": follow the system, or one of the interface languages; the chosen entry's title
    // begins with "✓ ".
    static ZelkMenuElement languageSubmenu(std::function<ZelkLanguage()> current,
                                           std::function<void(ZelkLanguage)> onSelect);
};

// A caller's own top-level menu; its elements are realized once, when the menu bar is built.
struct ZelkCustomMenu {
    ZelkCustomMenu(std::function<std::string()> title, std::vector<ZelkMenuElement> elements);
    ZelkCustomMenu(std::string title, std::vector<ZelkMenuElement> elements);

    std::function<std::string()> title;
    std::vector<ZelkMenuElement> elements;
};

// The app's own handlers for Edit commands; an absent one leaves the standard command.
// `canUndo` and `canRedo` only matter beside `undo` and `redo`.
struct ZelkEditMenuOverrides {
    std::function<void()> undo;
    std::function<bool()> canUndo;
    std::function<void()> redo;
    std::function<bool()> canRedo;
    std::function<void()> cut;
    std::function<void()> copy;
    std::function<void()> paste;
    std::function<void()> duplicate;
    std::function<void()> selectAll;
};

} // namespace zelk::ui
