#pragma once

#include <functional>

#include <QQuickWindow>

namespace zelk::ui {

// The window of a floating panel: frameless, a tool window that stays on top of others, translucent
// where a compositor runs. Escape is its own: it runs `onEscapePressed` (when set) and goes no
// further, so the hosted view never sees it.
class ZelkFloatingPanelWindow : public QQuickWindow {
public:
    explicit ZelkFloatingPanelWindow(QWindow* parent = nullptr);

    std::function<void()> onEscapePressed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace zelk::ui
