#include "ZelkoraApp/Views/MenuBar/MenuBarController.hpp"

#include <malloc.h>

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSystemTrayIcon>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkbaseUI/Chrome/ZelkCompositorWatch.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelWindow.hpp"
#include "ZelkbaseUI/Design/Symbols/ZelkSymbolImageProvider.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarPlacement.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarPopoverModel.hpp"
#include "ZelkoraApp/Views/Palette/PaletteWindowHost.hpp"

namespace zelkora {
namespace {

// Marks a command whose key the palette keeps for itself.
constexpr const char* notInPaletteProperty = "zelkoraNotInPalette";

QIcon trayIconImage() {
    QIcon icon;
    for (const int edge : {16, 22, 24, 32, 48}) {
        icon.addPixmap(QPixmap::fromImage(
            zelk::ui::ZelkSymbolImageProvider::render("command.square.fill", QColor(Qt::white), edge)));
    }
    return icon;
}

} // namespace

MenuBarController::MenuBarController(LaunchController& controller, QObject* parent)
    : QObject(parent), controller_(controller), model_(std::make_unique<MenuBarPopoverModel>(controller)),
      tray_(std::make_unique<QSystemTrayIcon>()) {
    pointerPosition = [] { return QCursor::pos(); };
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(defaultPopoverReleaseDelay);
    connect(&releaseTimer_, &QTimer::timeout, this, [this] {
        if (window_ && !window_->isVisible()) {
            releasePopoverWindow();
            Q_EMIT popoverReleased();
        }
    });

    const auto text = [this](const char* en, const char* tr) {
        return [this, en, tr] { return LaunchVariants::qtText(zelk::zelkText(en, tr, controller_.config().language)); };
    };
    // The command menu: its key equivalents act in every window of the app while the app is
    // active, so Alt+Space toggles the palette also where the global hot key is off or refused.
    addCommand(text("Toggle Command Palette", "Komut Paletini Aç/Kapat"), QKeySequence(QStringLiteral("Alt+Space")),
               [this] { controller_.toggleCommandPalette(); });
    // The studio's pages by key; each picks its page first, then opens (or fronts) the window.
    // In the palette Ctrl+1 to Ctrl+9 run its rows instead.
    addCommand(text("Open Suite Hub", "Halvero Paket Merkezini Aç"), QKeySequence(QStringLiteral("Ctrl+1")), [this] {
        controller_.setSelectedTab(LaunchStudioTab::suiteHub);
        model_->openStudio();
    })->setProperty(notInPaletteProperty, true);
    addCommand(text("Open Text Expander", "Metin Genişleticiyi Aç"), QKeySequence(QStringLiteral("Ctrl+2")), [this] {
        controller_.setSelectedTab(LaunchStudioTab::expander);
        model_->openStudio();
    })->setProperty(notInPaletteProperty, true);
    addSeparator();
    addCommand(text("Rescan Applications", "Uygulamaları Yeniden Tara"), QKeySequence(QStringLiteral("Ctrl+Shift+R")),
               [this] { controller_.rescanApplications(); });
    // The tray's own rows: the way back to the studio and out of the app.
    addSeparator();
    addCommand(text("Open Studio", "Stüdyoyu Aç"), QKeySequence(QStringLiteral("Ctrl+,")),
               [this] { model_->openStudio(); });
    addCommand(text("Quit", "Çıkış"), QKeySequence(QStringLiteral("Ctrl+Q")), [this] { model_->quit(); });
    refreshMenuTitles();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        app->installEventFilter(this);
    }
    connect(&controller_, &LaunchController::configChanged, this, &MenuBarController::refreshMenuTitles);

    tray_->setIcon(trayIconImage());
    // A refused hot key shows where the tray user looks.
    const auto updateToolTip = [this] {
        const QString problem = controller_.hotkeyProblemText();
        tray_->setToolTip(problem.isEmpty() ? QStringLiteral("Zelkora") : QStringLiteral("Zelkora\n") + problem);
    };
    updateToolTip();
    connect(&controller_, &LaunchController::hotkeyProblemChanged, this, updateToolTip);
    connect(&controller_, &LaunchController::configChanged, this, updateToolTip);
    connect(tray_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            togglePopover();
        }
    });
    hasTrayHost_ = QSystemTrayIcon::isSystemTrayAvailable();
    controller_.setHasTrayHost(hasTrayHost_);
    if (hasTrayHost_) {
        tray_->setContextMenu(&contextMenu());
        tray_->show();
    } else {
        saidNoTrayHost_ = true;
        const bool palette = controller_.paletteHotkeyActive();
        const bool hub = controller_.suiteHubHotkeyActive();
        const char* keys = palette && hub ? "the hot keys still work"
                           : palette      ? "Alt+Space still opens the palette, but Ctrl+Alt+Space is not held"
                           : hub          ? "Ctrl+Alt+Space still opens the suite hub, but Alt+Space is not held"
                                          : "no global hot key is held either: the studio's Palette button "
                                            "opens the palette";
        controller_.logger().info(
            std::string("No system tray host is running: the menu-bar popover opens at the pointer; ") + keys,
            "menubar");
    }
}

// The popover's view, with its own QML engine, is made at its first use: most runs never open
// it, and a resident app should not hold it from start-up on.
QQuickView& MenuBarController::popoverWindow() {
    if (!window_) {
        buildPopoverWindow();
    }
    return *window_;
}

void MenuBarController::buildPopoverWindow() {
    window_ = std::make_unique<QQuickView>();
    zelk::ui::installZelkUIModule(*window_->engine());
    // The suite rows show the apps' icons the way the palette does.
    PaletteWindowHost::prepareEngine(*window_->engine());
    // A popup without a frame: it takes the pointer and keyboard while shown, and goes away on
    // a click elsewhere or when it loses the focus.
    window_->setFlags(Qt::Popup | Qt::FramelessWindowHint);
    window_->setColor(QColor(0x1d, 0x1b, 0x24));
    window_->setResizeMode(QQuickView::SizeViewToRootObject);
    // Its rounded outline, with or without a compositor: the popup is opaque.
    new zelk::ui::ZelkRoundedWindowShape(*window_, 12, zelk::ui::ZelkRoundedWindowShape::Composited::keepMask);
    window_->setInitialProperties({{"popover", QVariant::fromValue(static_cast<QObject*>(model_.get()))}});
    window_->setSource(QUrl(QStringLiteral("qrc:/ZelkoraApp/MenuBar/MenuBarLaunchPopoverView.qml")));
    if (window_->status() == QQuickView::Error) {
        for (const auto& error : window_->errors()) {
            controller_.logger().warn(LaunchVariants::stdText(error.toString()), "menubar");
        }
    }
    connect(window_.get(), &QWindow::activeChanged, this, [this] {
        if (!window_->isActive() && window_->isVisible()) {
            hidePopover();
        }
    });
    connect(window_.get(), &QWindow::visibleChanged, this, [this](bool visible) {
        if (!visible) {
            releaseTimer_.start();
            Q_EMIT popoverHidden();
        }
    });
}

void MenuBarController::releasePopoverWindow() {
    if (!window_) {
        return;
    }
    // Taken out first, so that a showing while the events below run builds a view of its own.
    // The view goes before the model its bindings read. Hidden and released first, the software
    // scene graph frees the textures of its images.
    std::unique_ptr<QQuickView> window = std::move(window_);
    window->disconnect(this);
    window->hide();
    window->setSource(QUrl());
    window->releaseResources();
    QCoreApplication::processEvents();
    window.reset();
    // The scene graph hands its last textures to deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
}

void MenuBarController::setPopoverReleaseDelay(std::chrono::milliseconds delay) {
    releaseTimer_.setInterval(delay);
}

MenuBarController::~MenuBarController() {
    tray_->hide();
    releaseTimer_.stop();
    releasePopoverWindow();
}

void MenuBarController::setOpenStudio(std::function<void()> opener) {
    model_->onOpenStudio = std::move(opener);
}

void MenuBarController::setQuit(std::function<void()> quit) {
    model_->onQuit = std::move(quit);
}

QMenu& MenuBarController::contextMenu() const {
    if (!menu_) {
        menu_ = std::make_unique<QMenu>();
        menu_->addActions(QList<QAction*>(entries_.begin(), entries_.end()));
        connect(menu_.get(), &QMenu::aboutToShow, this, &MenuBarController::refreshMenuTitles);
    }
    return *menu_;
}

void MenuBarController::addSeparator() {
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    entries_.push_back(separator);
    if (menu_) {
        menu_->addAction(separator);
    }
}

QAction* MenuBarController::addCommand(std::function<QString()> title, const QKeySequence& shortcut,
                                       std::function<void()> action) {
    auto* item = new QAction(title(), this);
    entries_.push_back(item);
    if (menu_) {
        menu_->addAction(item);
    }
    item->setShortcut(shortcut);
    item->setShortcutContext(Qt::ApplicationShortcut);
    connect(item, &QAction::triggered, this, [action = std::move(action)] { action(); });
    titledActions_.emplace_back(item, std::move(title));
    return item;
}

bool MenuBarController::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_.get() && event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!QRect(QPoint(0, 0), window_->size()).contains(press->position().toPoint())) {
            hidePopover();
            return true;
        }
    }
    // A QAction's shortcut only fires in widget windows and the views are Qt Quick windows, so
    // their key presses are matched here, once per press: at its delivery to the window.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        const bool inPalette = dynamic_cast<zelk::ui::ZelkFloatingPanelWindow*>(watched) != nullptr;
        for (const auto& [item, title] : titledActions_) {
            if (inPalette && item->property(notInPaletteProperty).toBool()) {
                continue;
            }
            if (!item->shortcut().isEmpty() && item->shortcut() == pressed && item->isEnabled()) {
                item->trigger();
                return true;
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void MenuBarController::refreshMenuTitles() {
    for (const auto& [item, title] : titledActions_) {
        item->setText(title());
    }
}

std::optional<QRect> MenuBarController::iconGeometry() const {
    if (!QSystemTrayIcon::isSystemTrayAvailable() || !tray_->isVisible()) {
        return std::nullopt;
    }
    const QRect geometry = tray_->geometry();
    if (!geometry.isValid() || geometry.isEmpty()) {
        return std::nullopt;
    }
    return geometry;
}

void MenuBarController::showPopover() {
    releaseTimer_.stop();
    model_->willShow();
    const std::optional<QRect> icon = iconGeometry();
    if (!icon && !saidNoTrayHost_) {
        saidNoTrayHost_ = true;
        controller_.logger().info("The tray icon has no place on screen: the menu-bar popover opens at the pointer",
                                  "menubar");
    }
    const QPoint pointer = pointerPosition();
    const QPoint anchor = icon ? icon->center() : pointer;
    QScreen* screen = QGuiApplication::screenAt(anchor);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    QQuickView& window = popoverWindow();
    QSize size = window.size();
    if (QQuickItem* root = window.rootObject()) {
        size = QSize(static_cast<int>(root->width()), static_cast<int>(root->height()));
        window_->resize(size);
    }
    window_->setPosition(menuBarPopoverOrigin(icon, pointer, size, area));
    window_->show();
    window_->requestActivate();
    // A bare Qt Quick popup is override-redirect on X11: no window manager gives it the
    // keyboard, so it takes keyboard and pointer itself, and a press outside it closes it.
    window_->setKeyboardGrabEnabled(true);
    window_->setMouseGrabEnabled(true);
    Q_EMIT popoverShown();
}

void MenuBarController::hidePopover() {
    if (!window_) {
        return;
    }
    window_->setMouseGrabEnabled(false);
    window_->setKeyboardGrabEnabled(false);
    window_->hide();
}

void MenuBarController::togglePopover() {
    if (isPopoverVisible()) {
        hidePopover();
    } else {
        showPopover();
    }
}

bool MenuBarController::isPopoverVisible() const {
    return window_ && window_->isVisible();
}

} // namespace zelkora
