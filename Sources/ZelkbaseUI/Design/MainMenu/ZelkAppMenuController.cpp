#include "ZelkbaseUI/Design/MainMenu/ZelkAppMenuController.hpp"

#include <utility>

#include <QAction>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QQuickItem>
#include <QTextEdit>
#include <QWindow>

#include "Zelkbase/Feedback/ZelkFeedbackService.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackDesktop.hpp"

namespace zelk::ui {
namespace {

// Menu texts are shown as they stand: a "&" in them is a character, not a mnemonic marker.
QString qs(const std::string& text) { return QString::fromStdString(text).replace(u'&', QStringLiteral("&&")); }

QKeySequence shortcutFor(std::string_view key, Qt::KeyboardModifiers modifiers) {
    if (key.empty()) {
        return {};
    }
    const QKeySequence bare(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
    if (bare.isEmpty()) {
        return {};
    }
    return QKeySequence(QKeyCombination(modifiers, bare[0].key()));
}

// The slot a focused text control offers for each standard command.
const char* editSlotFor(std::string_view action) {
    if (action == "undo:") return "undo";
    if (action == "redo:") return "redo";
    if (action == "cut:") return "cut";
    if (action == "copy:") return "copy";
    if (action == "paste:") return "paste";
    if (action == "selectAll:") return "selectAll";
    return nullptr;
}

} // namespace

ZelkAppMenuController::ZelkAppMenuController(std::string appName, std::function<ZelkLanguage()> language,
                                             std::function<std::string()> settingsTitle,
                                             std::function<void()> onOpenSettings,
                                             std::vector<ZelkMenuElement> fileMenuItems,
                                             std::optional<ZelkEditMenuOverrides> editOverrides,
                                             std::vector<ZelkCustomMenu> customMenus,
                                             std::string closeWindowKeyEquivalent,
                                             Qt::KeyboardModifiers closeWindowModifiers)
    : appName_(std::move(appName)), language_(std::move(language)), mainMenu_(std::make_unique<QMenuBar>()) {
    if (!language_) {
        language_ = [] { return ZelkLanguage::current(); };
    }
    windowsMenu_ = new QMenu(mainMenu_.get());
    windowsMenu_->setTitle(qs(text("Window", "Pencere")()));

    buildAppMenu(settingsTitle, onOpenSettings);
    if (!fileMenuItems.empty()) {
        QMenu* file = makeMenu(text("File", "Dosya"), true);
        appendElements(fileMenuItems, file);
        mainMenu_->addMenu(file);
    }
    buildEditMenu(editOverrides);
    for (const auto& custom : customMenus) {
        QMenu* menu = makeMenu(custom.title, true);
        appendElements(custom.elements, menu);
        mainMenu_->addMenu(menu);
    }
    buildWindowMenu(closeWindowKeyEquivalent, closeWindowModifiers);
}

ZelkAppMenuController::~ZelkAppMenuController() = default;

std::function<std::string()> ZelkAppMenuController::text(std::string en, std::string tr) const {
    return [language = language_, en = std::move(en), tr = std::move(tr)] { return zelkText(en, tr, language()); };
}

QMenu* ZelkAppMenuController::makeMenu(const std::function<std::string()>& title, bool refreshTitle) {
    auto* menu = new QMenu(mainMenu_.get());
    menu->setTitle(qs(title()));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { menuNeedsUpdate(menu); });
    if (refreshTitle) {
        menuTitleUpdaters_[menu] = title;
    }
    return menu;
}

QAction* ZelkAppMenuController::addServedRow(QMenu* menu, ItemBinding binding, std::string_view key,
                                             Qt::KeyboardModifiers modifiers) {
    auto* action = menu->addAction(qs(binding.title()));
    action->setShortcut(shortcutFor(key, modifiers));
    connect(action, &QAction::triggered, this, [this, action] { handleMenuAction(action); });
    itemBindings_[action] = std::move(binding);
    return action;
}

QAction* ZelkAppMenuController::addStandardRow(QMenu* menu, std::function<std::string()> title, std::string_view key,
                                               Qt::KeyboardModifiers modifiers, std::string command) {
    auto* action = menu->addAction(qs(title()));
    action->setShortcut(shortcutFor(key, modifiers));
    connect(action, &QAction::triggered, this, [this, command = std::move(command)] {
        if (responderChain) {
            responderChain(command);
        }
    });
    titleUpdaters_[action] = std::move(title);
    return action;
}

void ZelkAppMenuController::buildAppMenu(const std::function<std::string()>& settingsTitle,
                                         const std::function<void()>& onOpenSettings) {
    const std::string name = appName_;
    QMenu* app = makeMenu([name] { return name; }, false);
    if (onOpenSettings) {
        auto title = settingsTitle ? settingsTitle : text("Settings…", "Ayarlar…");
        addServedRow(app, {title, {}, {}, false, onOpenSettings}, ",", Qt::ControlModifier);
        app->addSeparator();
    }
    addServedRow(app,
                 {text("Send Feedback & Ideas…", "Geri Bildirim & Fikir Gönder…"), {}, {}, false,
                  [this] {
                      const FeedbackRequest request{
                          appName_, ZelkAppVersion::current(ZelkBundle::main(), "1.0.0", "100"), language_()};
                      if (onSendFeedback) {
                          onSendFeedback(request);
                          return;
                      }
                      // Without a host of its own the entry opens the web form for an idea.
                      const auto url = ZelkFeedbackService::webFeedbackURL(request.appName, request.version,
                                                                           ZelkFeedbackKind::feature,
                                                                           request.language, std::nullopt);
                      if (url) {
                          ZelkFeedbackDesktop::openUrl(QString::fromStdString(*url));
                      }
                  }},
                 "", Qt::NoModifier);
    app->addSeparator();
    addStandardRow(app, text("Hide " + name, name + " Uygulamasını Gizle"), "h", Qt::ControlModifier, "hide:");
    addStandardRow(app, text("Hide Others", "Diğerlerini Gizle"), "h", Qt::ControlModifier | Qt::AltModifier,
                   "hideOtherApplications:");
    addStandardRow(app, text("Show All", "Tümünü Göster"), "", Qt::NoModifier, "unhideAllApplications:");
    app->addSeparator();
    addStandardRow(app, text("Quit " + name, name + " Uygulamasından Çık"), "q", Qt::ControlModifier, "terminate:");
    mainMenu_->addMenu(app);
}

void ZelkAppMenuController::buildEditMenu(const std::optional<ZelkEditMenuOverrides>& overrides) {
    QMenu* edit = makeMenu(text("Edit", "Düzen"), true);
    const auto override_ = [&](std::function<void()> ZelkEditMenuOverrides::*member) -> std::function<void()> {
        return overrides ? (*overrides).*member : std::function<void()>{};
    };
    // Undo and redo go to a focused text control first, whatever the app can undo.
    const auto undoLike = [&](std::string en, std::string tr, std::string_view key, Qt::KeyboardModifiers mods,
                              std::function<void()> handler, std::function<bool()> can, std::string command) {
        if (!handler) {
            addStandardRow(edit, text(std::move(en), std::move(tr)), key, mods, std::move(command));
            return;
        }
        addServedRow(edit,
                     {text(std::move(en), std::move(tr)),
                      [this, can] { return textInputFocused() || !can || can(); }, {}, false,
                      [this, handler, command] {
                          if (textInputFocused()) {
                              responderChain(command);
                          } else {
                              handler();
                          }
                      }},
                     key, mods);
    };
    const auto clipboardLike = [&](std::string en, std::string tr, std::string_view key,
                                   std::function<void()> handler, std::string command) {
        if (!handler) {
            addStandardRow(edit, text(std::move(en), std::move(tr)), key, Qt::ControlModifier, std::move(command));
            return;
        }
        addServedRow(edit,
                     {text(std::move(en), std::move(tr)), {}, {}, false,
                      [this, handler, command] {
                          if (textInputFocused()) {
                              responderChain(command);
                          } else {
                              handler();
                          }
                      }},
                     key, Qt::ControlModifier);
    };
    undoLike("Undo", "Geri Al", "z", Qt::ControlModifier, override_(&ZelkEditMenuOverrides::undo),
             overrides ? overrides->canUndo : std::function<bool()>{}, "undo:");
    undoLike("Redo", "Yinele", "z", Qt::ControlModifier | Qt::ShiftModifier, override_(&ZelkEditMenuOverrides::redo),
             overrides ? overrides->canRedo : std::function<bool()>{}, "redo:");
    edit->addSeparator();
    clipboardLike("Cut", "Kes", "x", override_(&ZelkEditMenuOverrides::cut), "cut:");
    clipboardLike("Copy", "Kopyala", "c", override_(&ZelkEditMenuOverrides::copy), "copy:");
    clipboardLike("Paste", "Yapıştır", "v", override_(&ZelkEditMenuOverrides::paste), "paste:");
    if (auto duplicate = override_(&ZelkEditMenuOverrides::duplicate)) {
        addServedRow(edit, {text("Duplicate", "Çoğalt"), {}, {}, false, duplicate}, "d", Qt::ControlModifier);
    }
    clipboardLike("Select All", "Tümünü Seç", "a", override_(&ZelkEditMenuOverrides::selectAll), "selectAll:");
    mainMenu_->addMenu(edit);
}

void ZelkAppMenuController::buildWindowMenu(const std::string& closeKey, Qt::KeyboardModifiers closeModifiers) {
    auto title = text("Window", "Pencere");
    windowsMenu_->setTitle(qs(title()));
    connect(windowsMenu_, &QMenu::aboutToShow, this, [this] { menuNeedsUpdate(windowsMenu_); });
    menuTitleUpdaters_[windowsMenu_] = title;
    addStandardRow(windowsMenu_, text("Minimize", "Küçült"), "m", Qt::ControlModifier, "performMiniaturize:");
    addStandardRow(windowsMenu_, text("Close Window", "Pencereyi Kapat"), closeKey, closeModifiers, "performClose:");
    windowsMenu_->addSeparator();
    addStandardRow(windowsMenu_, text("Bring All to Front", "Tümünü Öne Getir"), "", Qt::NoModifier, "arrangeInFront:");
    mainMenu_->addMenu(windowsMenu_);
}

void ZelkAppMenuController::appendElements(const std::vector<ZelkMenuElement>& elements, QMenu* menu) {
    for (const auto& element : elements) {
        switch (element.kind) {
        case ZelkMenuElement::Kind::item: {
            QAction* action = addServedRow(menu,
                                           {element.title, element.isEnabled, element.isHidden,
                                            element.skipWhenEditingText, element.action},
                                           element.keyEquivalent, element.modifiers);
            if (element.isHidden) {
                action->setVisible(!element.isHidden());
            }
            break;
        }
        case ZelkMenuElement::Kind::submenu: {
            QMenu* sub = makeMenu(element.title, true);
            dynamicSubmenuBuilders_[sub] = element.items;
            QAction* holder = menu->addMenu(sub);
            titleUpdaters_[holder] = element.title;
            appendElements(element.items ? element.items() : std::vector<ZelkMenuElement>{}, sub);
            break;
        }
        case ZelkMenuElement::Kind::divider: {
            QAction* separator = menu->addSeparator();
            if (element.isHidden) {
                separator->setVisible(!element.isHidden());
                hiddenChecks_[separator] = element.isHidden;
            }
            break;
        }
        }
    }
}

bool ZelkAppMenuController::validateMenuItem(QAction* item) {
    const auto found = itemBindings_.find(item);
    if (found == itemBindings_.end()) {
        return true;
    }
    const ItemBinding& binding = found->second;
    item->setText(qs(binding.title()));
    if (binding.isHidden && binding.isHidden()) {
        item->setVisible(false);
        return false;
    }
    item->setVisible(true);
    if (binding.skipWhenEditingText && textInputFocused()) {
        return false;
    }
    return binding.isEnabled ? binding.isEnabled() : true;
}

void ZelkAppMenuController::menuNeedsUpdate(QMenu* menu) {
    if (const auto title = menuTitleUpdaters_.find(menu); title != menuTitleUpdaters_.end()) {
        menu->setTitle(qs(title->second()));
    }
    if (const auto builder = dynamicSubmenuBuilders_.find(menu); builder != dynamicSubmenuBuilders_.end()) {
        unregisterBindings(menu);
        // Nested menus outlive clear(), which deletes only the actions; they go once Qt is done.
        std::vector<QMenu*> nested;
        for (QAction* action : menu->actions()) {
            if (QMenu* sub = action->menu()) {
                nested.push_back(sub);
            }
        }
        menu->clear();
        for (QMenu* sub : nested) {
            sub->deleteLater();
        }
        appendElements(builder->second ? builder->second() : std::vector<ZelkMenuElement>{}, menu);
        return;
    }
    for (QAction* action : menu->actions()) {
        if (const auto found = itemBindings_.find(action); found != itemBindings_.end()) {
            const ItemBinding& binding = found->second;
            action->setText(qs(binding.title()));
            const bool hidden = binding.isHidden && binding.isHidden();
            action->setVisible(!hidden);
            if (hidden) {
                action->setEnabled(false);
            } else if (binding.skipWhenEditingText && textInputFocused()) {
                action->setEnabled(false);
            } else {
                action->setEnabled(binding.isEnabled ? binding.isEnabled() : true);
            }
            continue;
        }
        if (const auto title = titleUpdaters_.find(action); title != titleUpdaters_.end()) {
            action->setText(qs(title->second()));
        }
        if (const auto hidden = hiddenChecks_.find(action); hidden != hiddenChecks_.end()) {
            action->setVisible(!hidden->second());
        }
    }
}

void ZelkAppMenuController::unregisterBindings(QMenu* menu) {
    for (QAction* action : menu->actions()) {
        itemBindings_.erase(action);
        hiddenChecks_.erase(action);
        titleUpdaters_.erase(action);
        if (QMenu* sub = action->menu()) {
            unregisterBindings(sub);
            menuTitleUpdaters_.erase(sub);
            dynamicSubmenuBuilders_.erase(sub);
        }
    }
}

void ZelkAppMenuController::handleMenuAction(QAction* sender) {
    const auto found = itemBindings_.find(sender);
    if (found == itemBindings_.end() || !found->second.action) {
        return;
    }
    // A shortcut fires without the menu opening; it obeys the same enablement as a click.
    if (!validateMenuItem(sender)) {
        return;
    }
    // Copied: the action may rebuild the menu that holds this binding.
    const auto action = found->second.action;
    action();
}

bool ZelkAppMenuController::isTextInputFocused() {
    QObject* focus = QGuiApplication::focusObject();
    if (focus == nullptr) {
        return false;
    }
    if (qobject_cast<QLineEdit*>(focus) || qobject_cast<QTextEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus)) {
        return true;
    }
    return focus->inherits("QQuickTextInput") || focus->inherits("QQuickTextEdit");
}

void ZelkAppMenuController::sendToFocus(std::string_view action) {
    if (const char* slot = editSlotFor(action)) {
        if (QObject* focus = QGuiApplication::focusObject()) {
            QMetaObject::invokeMethod(focus, slot);
        }
        return;
    }
    QWindow* focusWindow = QGuiApplication::focusWindow();
    if (action == "performMiniaturize:" && focusWindow) {
        focusWindow->showMinimized();
    } else if (action == "performClose:" && focusWindow) {
        focusWindow->close();
    } else if (action == "hide:") {
        // Linux has no hidden applications: the app's windows go to the task bar instead.
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible()) {
                window->showMinimized();
            }
        }
    } else if (action == "arrangeInFront:") {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible()) {
                window->raise();
            }
        }
    } else if (action == "terminate:") {
        QCoreApplication::quit();
    }
    // "hideOtherApplications:" and "unhideAllApplications:" reach other programs' windows, which an
    // X11 client does not manage: they do nothing here.
}

} // namespace zelk::ui
