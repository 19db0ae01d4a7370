#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>

#include "ZelkbaseUI/Design/MainMenu/ZelkAppMenuController.hpp"

namespace zelk::ui {

// Starts a family app that builds its windows in code: keeps its delegate and its menu
// controller for the rest of the process and runs the event loop.
namespace ZelkAppKitLauncher {

// Returns the event loop's exit code when it ends. A QApplication must exist.
int run(std::string appName, std::unique_ptr<QObject> delegate, std::function<ZelkLanguage()> language,
        std::function<std::string()> settingsTitle, std::function<void()> onOpenSettings,
        std::vector<ZelkMenuElement> fileMenuItems, std::optional<ZelkEditMenuOverrides> editOverrides,
        std::vector<ZelkCustomMenu> customMenus, std::string closeWindowKeyEquivalent,
        Qt::KeyboardModifiers closeWindowModifiers);

// The controller of the last run; null before any.
ZelkAppMenuController* menuController();

} // namespace ZelkAppKitLauncher
} // namespace zelk::ui
