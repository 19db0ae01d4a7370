#include "ZelkbaseUI/Chrome/ZelkTitlebarDoubleClick.hpp"

#include "Zelkbase/Process/ZelkDesktopSetting.hpp"

namespace zelk::ui::ZelkTitlebarDoubleClick {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto isBlankOrQuote = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\'';
    };
    while (!text.empty() && isBlankOrQuote(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlankOrQuote(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace

ZelkTitlebarDoubleClickAction actionForSetting(std::string_view setting) {
    const std::string_view value = trimmed(setting);
    if (value == "minimize") {
        return ZelkTitlebarDoubleClickAction::minimize;
    }
    if (value == "lower") {
        return ZelkTitlebarDoubleClickAction::lower;
    }
    // "menu" opens the window manager's menu, which a frameless window does not have.
    if (value == "none" || value == "menu") {
        return ZelkTitlebarDoubleClickAction::none;
    }
    return ZelkTitlebarDoubleClickAction::zoom;
}

std::string readDesktopSetting() {
    // The click waits on this; the read's own limit keeps a hung settings daemon from freezing
    // the window for long.
    return ZelkDesktopSetting::read("org.gnome.desktop.wm.preferences", "action-double-click-titlebar")
        .value_or(std::string());
}

} // namespace zelk::ui::ZelkTitlebarDoubleClick
