#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include "ZelkbaseUI/Chrome/ZelkDesktopWindowSizing.hpp"
#include "ZelkbaseUI/Chrome/ZelkPanelPlacement.hpp"

class QQmlEngine;
class QQuickItem;

namespace zelk::ui {

class ZelkFloatingPanelWindow;
class ZelkShapeShadow;

// A drop shadow beneath a floating panel: black at `opacity`, blurred by `radius`, moved by the
// offset (y grows downwards).
struct ZelkPanelShadow {
    double opacity = 0;
    double radius = 0;
    double offsetX = 0;
    double offsetY = 0;
    friend bool operator==(const ZelkPanelShadow&, const ZelkPanelShadow&) = default;
};

// Room around a panel inside its window, in pixels.
struct ZelkPanelMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool isNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    friend bool operator==(const ZelkPanelMargins&, const ZelkPanelMargins&) = default;
};

// The room a shadow needs on each side of the panel: its blur reaches three standard deviations
// (half its radius each) past the offset shape, and the offset takes from one side what it gives
// the other.
ZelkPanelMargins shadowMargins(const ZelkPanelShadow& shadow);

// Owns one floating panel (built on first show, reused afterwards) and shows, toggles and hides
// it. Every way the panel goes away (hide, toggle, Escape, losing focus) calls `onDismiss`, which
// therefore must tolerate being called more than once. Main thread only.
class ZelkFloatingPanelController : public QObject {
    Q_OBJECT
  public:
    // Builds the hosted view for one showing; the panel takes ownership of the item. Handing back
    // the item it already hosts (contentItem()) keeps that view as it is.
    using ContentBuilder = std::function<QQuickItem*(QQmlEngine& engine)>;

    ZelkFloatingPanelController(ZelkSize size, bool dismissOnResignKey, std::function<void()> onDismiss,
                                QObject* parent = nullptr);
    ~ZelkFloatingPanelController() override;

    ZelkSize size;
    bool dismissOnResignKey;
    // The hosted view's rounded outline, which the panel takes where no compositor runs.
    double cornerRadius = 0;
    // Drawn only while a compositor runs: the window then grows by the shadow's margins around
    // the panel, the panel alone takes the pointer, and placement still puts the panel itself
    // where it belongs. Without a compositor the window is the panel. Set before the first show.
    std::optional<ZelkPanelShadow> shadow;
    std::function<void()> onDismiss;
    // Where the pointer is, in screen coordinates; the cursor position unless a test says otherwise.
    std::function<ZelkPoint()> pointerLocationProvider;

    bool isVisible() const;
    // `anchorFrame` (screen coordinates) puts the panel's bottom-left corner on the anchor's; without
    // one, `centeredOnActiveScreen` centres it on the screen under the pointer, else it stays where it
    // was. `activationTime` is the X server time of the event that asked for the panel; the server's
    // current time stands in for it when none is given.
    void show(bool centeredOnActiveScreen, std::optional<ZelkRect> anchorFrame, const ContentBuilder& content,
              std::optional<std::uint32_t> activationTime = std::nullopt);
    void toggle(bool centeredOnActiveScreen, std::optional<ZelkRect> anchorFrame,
                const ContentBuilder& content, std::optional<std::uint32_t> activationTime = std::nullopt);
    void hide();

    // None until the first show.
    ZelkFloatingPanelWindow* panel() const;
    QQuickItem* contentItem() const;
    QQmlEngine& engine();
    // The margins in effect around the panel inside its window (none without a compositor).
    ZelkPanelMargins margins() const { return margins_; }
    // The panel's own frame in screen coordinates: the window less its margins.
    QRect panelFrame() const;

  private:
    ZelkFloatingPanelWindow& ensurePanel();
    void place(ZelkFloatingPanelWindow& panel, bool centeredOnActiveScreen,
               std::optional<ZelkRect> anchorFrame);
    void panelActiveChanged();
    void updateMargins();
    void layoutPanelArea();

    std::unique_ptr<QQmlEngine> engine_;
    std::unique_ptr<ZelkFloatingPanelWindow> panel_;
    QPointer<QQuickItem> content_;
    QQuickItem* focusScope_ = nullptr; // owned by the panel's scene
    ZelkShapeShadow* shadowItem_ = nullptr; // owned by the panel's scene
    ZelkPanelMargins margins_;
    bool wasActive_ = false;
    // Runs out once a loss of the focus has stood for a moment; see panelActiveChanged().
    QTimer resignCheck_;
};

} // namespace zelk::ui
