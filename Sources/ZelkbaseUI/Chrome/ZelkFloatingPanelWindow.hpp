#pragma once

#include <functional>

#include <QQuickWindow>
#include <QRegion>

namespace zelk::ui {

class ZelkRoundedWindowShape;

// The window of a floating panel: frameless, a tool window that stays on top of others, translucent
// where a compositor runs. Escape is its own: it runs `onEscapePressed` (when set) and goes no
// further, so the hosted view never sees it.
class ZelkFloatingPanelWindow : public QQuickWindow {
    Q_OBJECT
  public:
    explicit ZelkFloatingPanelWindow(QWindow* parent = nullptr);

    std::function<void()> onEscapePressed;

    // Asks the window manager, once the window is mapped, to keep it on every desktop and above
    // other windows (the states are ignored for a window it does not manage yet).
    void requestStickyAboveWhenMapped();

    // Hands a move to the window manager, which holds the keyboard while it runs: the focus it
    // takes away then is not the panel resigning, until the panel has the focus back.
    Q_INVOKABLE bool beginMove();
    bool isMoving() const { return moving_; }
    // The radius of the rounded outline the hosted view draws; the window takes that shape where
    // no compositor runs. 0: a plain rectangle.
    void setCornerRadius(double radius);
    void endMove() { moving_ = false; }
    // Where the window takes the pointer (window coordinates); empty: everywhere. Set again each
    // time the window comes on screen, since the window manager reads it only from changes made
    // while it manages the window.
    void setInputRegion(const QRegion& region);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;

  private:
    bool stickyRequestPending_ = false;
    bool moving_ = false;
    bool wasExposed_ = false;
    QRegion inputRegion_;
    ZelkRoundedWindowShape* shape_ = nullptr;
};

} // namespace zelk::ui
