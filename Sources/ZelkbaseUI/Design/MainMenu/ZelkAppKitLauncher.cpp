#include "ZelkbaseUI/Design/MainMenu/ZelkAppKitLauncher.hpp"

#include <QApplication>

namespace zelk::ui::ZelkAppKitLauncher {
namespace {

std::unique_ptr<QObject>& strongDelegate() {
    static std::unique_ptr<QObject> delegate;
    return delegate;
}

std::unique_ptr<ZelkAppMenuController>& strongMenuController() {
    static std::unique_ptr<ZelkAppMenuController> controller;
    return controller;
}

} // namespace

int run(std::string appName, std::unique_ptr<QObject> delegate, std::function<ZelkLanguage()> language,
        std::function<std::string()> settingsTitle, std::function<void()> onOpenSettings,
        std::vector<ZelkMenuElement> fileMenuItems, std::optional<ZelkEditMenuOverrides> editOverrides,
        std::vector<ZelkCustomMenu> customMenus, std::string closeWindowKeyEquivalent,
        Qt::KeyboardModifiers closeWindowModifiers) {
    strongDelegate() = std::move(delegate);
    strongMenuController() = std::make_unique<ZelkAppMenuController>(
        std::move(appName), std::move(language), std::move(settingsTitle), std::move(onOpenSettings),
        std::move(fileMenuItems), std::move(editOverrides), std::move(customMenus),
        std::move(closeWindowKeyEquivalent), closeWindowModifiers);
    // A Linux window carries its own menu bar: the app's main window takes mainMenu() through
    // menuController() (QMainWindow::setMenuWidget) when it is built.
    return QApplication::exec();
}

ZelkAppMenuController* menuController() { return strongMenuController().get(); }

} // namespace zelk::ui::ZelkAppKitLauncher
