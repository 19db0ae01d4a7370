#pragma once

#include <functional>
#include <string>

#include <QPointF>
#include <QQuickItem>

#include "ZelkbaseUI/Chrome/ZelkTitlebarDoubleClick.hpp"

namespace zelk::ui {

// The empty part of a title bar: dragging it moves the window through the window manager, a double
// click does what the desktop's title-bar setting says (maximize unless it says otherwise).
class ZelkWindowDragArea : public QQuickItem {
    Q_OBJECT
  public:
    explicit ZelkWindowDragArea(QQuickItem* parent = nullptr);

    // The desktop's double-click setting as text; gsettings unless a test replaces it.
    std::function<std::string()> doubleClickSettingProvider;

    // Runs one double-click action on `window` (zoom toggles between maximized and normal).
    static void perform(ZelkTitlebarDoubleClickAction action, QWindow& window);

  signals:
    // A window move was handed to the window manager (false: it refused).
    void systemMoveStarted(bool accepted);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    bool pressed_ = false;
    QPointF pressScenePoint_;
};

} // namespace zelk::ui
