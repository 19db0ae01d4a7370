#include <functional>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QQuickWindow>
#include <QSGRendererInterface>

#include "ZelkbaseUI/Design/Backdrop/ZelkAtmosphericBackdropItem.hpp"
#include "ZelkbaseUI/Design/Backdrop/ZelkDesktopMotionSignals.hpp"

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

// The X server's own screen saver (`xset s activate`, or its idle timeout) pauses the drift,
// as the session's screen saver on the bus does; `xset s reset` ends it and the drift resumes.
TEST(BackdropX11, TheXServersScreenSaverPausesTheDrift) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the X display";
    ASSERT_FALSE(QStandardPaths::findExecutable(QStringLiteral("xset")).isEmpty()) << "xset is not installed";
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.setGeometry(100, 100, 320, 200);
    ZelkAtmosphericBackdropItem backdrop(window.contentItem());
    backdrop.setSize(QSizeF(320, 200));
    window.show();
    ASSERT_TRUE(waitUntil([&] { return backdrop.motionRunning(); }));
    const auto xset = [](const char* action) {
        return QProcess::execute(QStringLiteral("xset"), {QStringLiteral("s"), QString::fromLatin1(action)});
    };
    ASSERT_EQ(xset("activate"), 0);
    const bool paused = waitUntil([&] { return ZelkDesktopMotionSignals::shared().screensAsleep(); }) &&
                        waitUntil([&] { return !backdrop.motionRunning(); });
    ASSERT_EQ(xset("reset"), 0);
    EXPECT_TRUE(paused) << "the blanked screen kept the backdrop drifting";
    EXPECT_TRUE(waitUntil([&] { return !ZelkDesktopMotionSignals::shared().screensAsleep(); }));
    EXPECT_TRUE(waitUntil([&] { return backdrop.motionRunning(); })) << "the drift resumes with the screen";
}

} // namespace
} // namespace zelk::ui
