#include <functional>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphericBackdropItem.hpp"

namespace zelk::ui {
namespace {

bool waitUntil(const std::function<bool()>& condition, int milliseconds = 5000) {
    QDeadlineTimer deadline(milliseconds);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// On a real X display a window that another window covers completely stops its drift, and an
// uncovered one starts afresh; Qt alone would call the covered window exposed.
TEST(BackdropX11, ACoveredWindowStopsItsMotion) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the X display";
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.setGeometry(100, 100, 320, 200);
    ZelkAtmosphericBackdropItem backdrop(window.contentItem());
    backdrop.setSize(QSizeF(320, 200));
    window.show();
    ASSERT_TRUE(waitUntil([&] { return backdrop.motionRunning(); }));
    const int starts = backdrop.motionStartCount();

    QQuickWindow cover;
    cover.setColor(Qt::black);
    cover.setGeometry(0, 0, 800, 600);
    cover.show();
    cover.raise();
    ASSERT_TRUE(waitUntil([&] { return !backdrop.motionRunning(); })) << "covered, the backdrop keeps drifting";

    cover.hide();
    ASSERT_TRUE(waitUntil([&] { return backdrop.motionRunning(); }));
    EXPECT_EQ(backdrop.motionStartCount(), starts + 1) << "uncovered, motion starts from the rest positions";
}

} // namespace
} // namespace zelk::ui
