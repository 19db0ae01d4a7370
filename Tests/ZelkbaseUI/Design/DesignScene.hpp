#pragma once

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QStringList>

namespace zelk::ui::testing {

// One QML snippet (importing Zelk.UI) shown in an offscreen software-rendered window of a fixed
// size on a fixed background, so grabs are repeatable. The snippet's root item is placed at the
// window's top-left corner.
class DesignScene {
public:
    DesignScene(const QString& qml, QSize windowSize, QColor background = QColor(0x16, 0x0D, 0x33));
    ~DesignScene();
    DesignScene(const DesignScene&) = delete;
    DesignScene& operator=(const DesignScene&) = delete;

    QQuickItem* root() const { return root_; }
    QQuickWindow* window() const { return window_.get(); }
    // The object of that objectName inside the scene; fails the test when absent.
    QObject* find(const QString& objectName) const;
    QQuickItem* item(const QString& objectName) const;

    // Lets bindings, polish and pending image loads settle, then renders.
    QImage grab();
    // Saves a grab as <build>/screenshots/<name>.png and returns it; fails on every text of the
    // scene that is cut (`mayElide` as for cutTexts).
    QImage screenshot(const QString& name, const QStringList& mayElide = {});

    void click(QPointF windowPoint);
    void press(QPointF windowPoint);
    void release(QPointF windowPoint);
    // Spins the event loop until `done` holds or about two seconds pass; returns `done()`.
    static bool waitFor(const std::function<bool()>& done);

private:
    QQmlEngine engine_;
    std::unique_ptr<QQuickWindow> window_;
    QQuickItem* root_ = nullptr;
};

// The colour at a point of a grab, ±2 per channel against `expected`.
::testing::AssertionResult pixelNear(const QImage& image, QPoint point, QColor expected, int tolerance = 2);
// `top` composited over an opaque `bottom` (straight alpha), as the scene graph blends.
QColor over(QColor top, QColor bottom);

} // namespace zelk::ui::testing
