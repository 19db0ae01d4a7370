#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zelk::ui {

// What a double click on a title bar does, as the desktop's setting says.
enum class ZelkTitlebarDoubleClickAction {
    zoom, // maximize, or restore a maximized window
    minimize,
    lower,
    none,
};

namespace ZelkTitlebarDoubleClick {

// The value of org.gnome.desktop.wm.preferences action-double-click-titlebar as gsettings prints
// it (quoted or not). Anything unknown or missing maximizes, the desktop's own default.
ZelkTitlebarDoubleClickAction actionForSetting(std::string_view setting);

// Reads the setting through gsettings with a short time limit; empty when it cannot be read.
std::string readDesktopSetting();

} // namespace ZelkTitlebarDoubleClick
} // namespace zelk::ui
