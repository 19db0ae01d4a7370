#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QKeySequence>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

class QAction;
class QMenu;
class QQuickView;
class QSystemTrayIcon;
class QWindow;

namespace zelkora {

class LaunchController;
class MenuBarPopoverModel;

// The app's menu-bar item: a tray icon whose click drops the popover down as a frameless popup
// at the icon, and whose context menu mirrors the app's commands (each also an application
// shortcut). Where no tray host runs the popover opens at the pointer instead, and the app says
// so once in its log; the global hot keys do not depend on it. Create one from main after the
// controller. Main thread only.
class MenuBarController final : public QObject {
    Q_OBJECT

  public:
    explicit MenuBarController(LaunchController& controller, QObject* parent = nullptr);
    ~MenuBarController() override;

    // The studio opener and the way out; quitting defaults to ending the event loop at once.
    void setOpenStudio(std::function<void()> opener);
    void setQuit(std::function<void()> quit);

    // One more command of the in-app menu, listed in the tray's menu and active as an application
    // shortcut in every window of the app (the popover, the palette, the studio). `title` is read
    // again each time the menu opens (it follows the language).
    QAction* addCommand(std::function<QString()> title, const QKeySequence& shortcut, std::function<void()> action);

    Q_INVOKABLE void showPopover();
    Q_INVOKABLE void hidePopover();
    Q_INVOKABLE void togglePopover();
    bool isPopoverVisible() const;

    // Whether a tray host took the icon when the item was made.
    bool hasTrayHost() const { return hasTrayHost_; }
    // The tray icon's geometry on screen, when a host shows it.
    std::optional<QRect> iconGeometry() const;

    MenuBarPopoverModel& popover() const { return *model_; }
    // Made at the first call, and again after a long hidden spell let it go.
    QQuickView& popoverWindow();
    bool hasPopoverWindow() const { return window_ != nullptr; }

    // A popover hidden this long lets its view go (a QML engine of its own, the rows' images and
    // the scene graph's textures); its input and answer live in the model and come back with the
    // next view. Long enough that opening it again soon costs nothing.
    static constexpr std::chrono::milliseconds defaultPopoverReleaseDelay{30000};
    void setPopoverReleaseDelay(std::chrono::milliseconds delay);
    QSystemTrayIcon& trayIcon() const { return *tray_; }
    // The tray icon's menu of the commands, made at the first call: without a tray host nobody
    // sees it, and a widget menu brings the widget style with it.
    QMenu& contextMenu() const;

    // Replaceable so that tests can place the popover at a known pointer.
    std::function<QPoint()> pointerPosition;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  Q_SIGNALS:
    void popoverShown();
    void popoverHidden();
    // After a hidden popover's view went.
    void popoverReleased();

  private:
    void refreshMenuTitles();
    void buildPopoverWindow();
    void releasePopoverWindow();
    void addSeparator();

    LaunchController& controller_;
    std::unique_ptr<MenuBarPopoverModel> model_;
    // The commands and separators in menu order, owned here; the menu only lists them.
    std::vector<QAction*> entries_;
    mutable std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> tray_;
    std::unique_ptr<QQuickView> window_;
    QTimer releaseTimer_;
    std::vector<std::pair<QAction*, std::function<QString()>>> titledActions_;
    bool hasTrayHost_ = false;
    bool saidNoTrayHost_ = false;
};

} // namespace zelkora
