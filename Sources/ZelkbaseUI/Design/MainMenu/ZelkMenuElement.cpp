#include "ZelkbaseUI/Design/MainMenu/ZelkMenuElement.hpp"

#include <string_view>
#include <utility>

#include "ZelkPlatform/Text/AsciiText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk::ui {
namespace {

constexpr std::string_view checkMark = "\u2713 ";

std::string marked(bool checked, std::string title) {
    return checked ? std::string(checkMark) + title : title;
}

std::vector<ZelkMenuElement> languageEntries(const std::function<ZelkLanguage()>& current,
                                             const std::function<void(ZelkLanguage)>& onSelect) {
    // Worked out once per opening: the marks show the state of the moment the submenu opened.
    const ZelkLanguage language = current ? current() : ZelkLanguage::systemResolved();
    const ZelkLanguage system = ZelkLanguage::systemResolved();
    const bool followsSystem =
        ascii::equalsIgnoringCase(ZelkLanguage::storedPreferenceCode(), ZelkLanguage::systemPreferenceCode);

    std::vector<ZelkMenuElement> entries;
    entries.push_back(ZelkMenuElement::item(
        [language, system, followsSystem] {
            return marked(followsSystem, zelkText("System Language", "Sistem Dili", language) + " (" +
                                             std::string(system.nativeName()) + ")");
        },
        "", Qt::NoModifier, {}, {}, false,
        [onSelect] {
            // The guard keeps "system" stored while the host reacts, even when its handler
            // chooses the resolved language explicitly.
            ZelkLanguage::applyFollowSystem([&onSelect] {
                if (onSelect) {
                    onSelect(ZelkLanguage::systemResolved());
                }
            });
        }));
    entries.push_back(ZelkMenuElement::divider());
    for (const ZelkLanguage candidate : ZelkLanguage::sortedCases()) {
        const bool checked = !followsSystem && candidate == language;
        entries.push_back(ZelkMenuElement::item([candidate, checked] { return marked(checked, candidate.displayName()); },
                                                "", Qt::NoModifier, {}, {}, false, [candidate, onSelect] {
                                                    ZelkLanguage::setCurrent(candidate);
                                                    if (onSelect) {
                                                        onSelect(candidate);
                                                    }
                                                }));
    }
    return entries;
}

} // namespace

ZelkMenuElement ZelkMenuElement::item(std::function<std::string()> title, std::string keyEquivalent,
                                      Qt::KeyboardModifiers modifiers, std::function<bool()> isEnabled,
                                      std::function<bool()> isHidden, bool skipWhenEditingText,
                                      std::function<void()> action) {
    ZelkMenuElement element;
    element.kind = Kind::item;
    element.title = std::move(title);
    element.keyEquivalent = std::move(keyEquivalent);
    element.modifiers = modifiers;
    element.isEnabled = std::move(isEnabled);
    element.isHidden = std::move(isHidden);
    element.skipWhenEditingText = skipWhenEditingText;
    element.action = std::move(action);
    return element;
}

ZelkMenuElement ZelkMenuElement::divider(std::function<bool()> isHidden) {
    ZelkMenuElement element;
    element.kind = Kind::divider;
    element.isHidden = std::move(isHidden);
    return element;
}

ZelkMenuElement ZelkMenuElement::submenu(std::function<std::string()> title,
                                         std::function<std::vector<ZelkMenuElement>()> items) {
    ZelkMenuElement element;
    element.kind = Kind::submenu;
    element.title = std::move(title);
    element.items = std::move(items);
    return element;
}

ZelkMenuElement ZelkMenuElement::languageSubmenu(std::function<ZelkLanguage()> current,
                                                 std::function<void(ZelkLanguage)> onSelect) {
    auto title = [current] {
        return zelkText("Language", "Dil", current ? current() : ZelkLanguage::systemResolved());
    };
    return submenu(std::move(title), [current = std::move(current), onSelect = std::move(onSelect)] {
        return languageEntries(current, onSelect);
    });
}

ZelkCustomMenu::ZelkCustomMenu(std::function<std::string()> title, std::vector<ZelkMenuElement> elements)
    : title(std::move(title)), elements(std::move(elements)) {}

ZelkCustomMenu::ZelkCustomMenu(std::string title, std::vector<ZelkMenuElement> elements)
    : title([fixed = std::move(title)] { return fixed; }), elements(std::move(elements)) {}

} // namespace zelk::ui
