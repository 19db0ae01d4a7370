#include "ZelkbaseUI/Chrome/ZelkWindowDragArea.hpp"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>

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
    // The window manager keeps the window where it is against the pointer's place when the move
    // starts; the window first catches up with the way the pointer already went, so that the point
    // pressed stays under the pointer and no part of the drag is lost to the threshold.
    const QPointF travelled = event->scenePosition() - pressScenePoint_;
    window()->setPosition(window()->position() + travelled.toPoint());
    emit systemMoveStarted(window()->startSystemMove());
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
