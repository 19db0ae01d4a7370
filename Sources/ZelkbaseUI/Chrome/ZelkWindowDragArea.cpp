#include "ZelkbaseUI/Chrome/ZelkWindowDragArea.hpp"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>

#include "ZelkbaseUI/Chrome/ZelkX11WindowHints.hpp"

namespace zelk::ui {

ZelkWindowDragArea::ZelkWindowDragArea(QQuickItem* parent)
    : QQuickItem(parent), doubleClickSettingProvider(&ZelkTitlebarDoubleClick::readDesktopSetting) {
    setAcceptedMouseButtons(Qt::LeftButton);
}

void ZelkWindowDragArea::perform(ZelkTitlebarDoubleClickAction action, QWindow& window) {
    switch (action) {
    case ZelkTitlebarDoubleClickAction::zoom:
        if (window.visibility() == QWindow::Maximized) {
            window.showNormal();
        } else {
            window.showMaximized();
        }
        break;
    case ZelkTitlebarDoubleClickAction::minimize:
        window.showMinimized();
        break;
    case ZelkTitlebarDoubleClickAction::lower:
        window.lower();
        break;
    case ZelkTitlebarDoubleClickAction::none:
        break;
    }
}

void ZelkWindowDragArea::mousePressEvent(QMouseEvent* event) {
    pressed_ = true;
    pressScenePoint_ = event->scenePosition();
    event->accept();
}

void ZelkWindowDragArea::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    // The window manager's move takes the pointer grab, so it starts only once the press became a
    // drag: a click that stays put can still turn into a double click.
    if (!pressed_ || !window() ||
        (event->scenePosition() - pressScenePoint_).manhattanLength() <
            QGuiApplication::styleHints()->startDragDistance()) {
        return;
    }
    pressed_ = false;
    // The window manager keeps the window's offset to the point it is told the drag started from:
    // that is the press, not where the pointer is now, or the way to the threshold would be lost.
    const QPointF pressedAt = pressScenePoint_ + (event->globalPosition() - event->scenePosition());
    emit systemMoveStarted(ZelkX11WindowHints::startMoveFrom(*window(), pressedAt) || window()->startSystemMove());
}

void ZelkWindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
    pressed_ = false;
    event->accept();
}

void ZelkWindowDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    pressed_ = false;
    if (!window()) {
        return;
    }
    const std::string setting = doubleClickSettingProvider ? doubleClickSettingProvider() : std::string();
    perform(ZelkTitlebarDoubleClick::actionForSetting(setting), *window());
}

} // namespace zelk::ui
