#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QObject>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "ZelkbaseUI/Design/MainMenu/ZelkMenuElement.hpp"

class QAction;
class QMenu;
class QMenuBar;

namespace zelk::ui {

// The menu bar of a family app: App, optional File, Edit, the caller's menus and Window. It is
// the delegate of every menu it makes: each title is read again whenever its menu opens, so a
// language change shows without rebuilding anything. Main thread only.
class ZelkAppMenuController : public QObject {
    Q_OBJECT
public:
    struct ItemBinding {
        std::function<std::string()> title;
        std::function<bool()> isEnabled;
        std::function<bool()> isHidden;
        bool skipWhenEditingText = false;
        std::function<void()> action;
    };

    // What the feedback entry asks for; the host hands it to the feedback service.
    struct FeedbackRequest {
        std::string appName;
        ZelkAppVersion version;
        ZelkLanguage language = ZelkLanguage::en;
    };

    ZelkAppMenuController(std::string appName, std::function<ZelkLanguage()> language,
                          std::function<std::string()> settingsTitle, std::function<void()> onOpenSettings,
                          std::vector<ZelkMenuElement> fileMenuItems, std::optional<ZelkEditMenuOverrides> editOverrides,
                          std::vector<ZelkCustomMenu> customMenus, std::string closeWindowKeyEquivalent,
                          Qt::KeyboardModifiers closeWindowModifiers);
    ~ZelkAppMenuController() override;

    QMenuBar* mainMenu() const { return mainMenu_.get(); }
    QMenu* windowsMenu() const { return windowsMenu_; }

    // True when the item is enabled now; refreshes its title and visibility first.
    bool validateMenuItem(QAction* item);
    // Runs just before `menu` opens.
    void menuNeedsUpdate(QMenu* menu);
    void handleMenuAction(QAction* sender);

    // A text field or text editor (widget or Qt Quick) has keyboard focus.
    static bool isTextInputFocused();
    // Sends a standard command ("undo:", "copy:", "performClose:", ...) to whatever has focus.
    static void sendToFocus(std::string_view action);

    // Set by the host to open its own feedback form; without it the entry opens the web form.
    std::function<void(const FeedbackRequest&)> onSendFeedback;
    // Where standard commands go; replaceable so that tests can watch them.
    std::function<void(std::string_view)> responderChain = &ZelkAppMenuController::sendToFocus;
    // Text-focus probe; replaceable for the same reason.
    std::function<bool()> textInputFocused = &ZelkAppMenuController::isTextInputFocused;

    // Registration counts, for tests of the bookkeeping.
    std::size_t itemBindingCount() const { return itemBindings_.size(); }
    std::size_t titleUpdaterCount() const { return titleUpdaters_.size(); }
    std::size_t dynamicSubmenuCount() const { return dynamicSubmenuBuilders_.size(); }
    bool hasBinding(QAction* item) const { return itemBindings_.contains(item); }

private:
    QMenu* makeMenu(const std::function<std::string()>& title, bool refreshTitle);
    QAction* addServedRow(QMenu* menu, ItemBinding binding, std::string_view key, Qt::KeyboardModifiers modifiers);
    QAction* addStandardRow(QMenu* menu, std::function<std::string()> title, std::string_view key,
                            Qt::KeyboardModifiers modifiers, std::string action);
    void appendElements(const std::vector<ZelkMenuElement>& elements, QMenu* menu);
    void unregisterBindings(QMenu* menu);
    void buildAppMenu(const std::function<std::string()>& settingsTitle, const std::function<void()>& onOpenSettings);
    void buildEditMenu(const std::optional<ZelkEditMenuOverrides>& overrides);
    void buildWindowMenu(const std::string& closeKey, Qt::KeyboardModifiers closeModifiers);
    std::function<std::string()> text(std::string en, std::string tr) const;

    std::string appName_;
    std::function<ZelkLanguage()> language_;
    std::unique_ptr<QMenuBar> mainMenu_;
    QMenu* windowsMenu_ = nullptr;
    std::unordered_map<QAction*, ItemBinding> itemBindings_;
    std::unordered_map<QAction*, std::function<bool()>> hiddenChecks_;
    std::unordered_map<QAction*, std::function<std::string()>> titleUpdaters_;
    std::unordered_map<QMenu*, std::function<std::string()>> menuTitleUpdaters_;
    std::unordered_map<QMenu*, std::function<std::vector<ZelkMenuElement>()>> dynamicSubmenuBuilders_;
};

} // namespace zelk::ui
