// The menu-bar item on the real X display, with a tray host (trayer, started and stopped here)
// and without one.
#include <QDir>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>
#include <QScreen>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarController.hpp"
#include "ZelkoraApp/Views/MenuBar/MenuBarPopoverModel.hpp"
#include "Support/TestPaths.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;

int trayNotices(const LaunchController& controller) {
    int count = 0;
    for (const auto& entry : controller.logger().recentEntries(1000, zelk::ZelkLogLevel::info)) {
        count += entry.category == "menubar" ? 1 : 0;
    }
    return count;
}

// A tray host along the top right of the screen, for the life of the object.
class Trayer {
  public:
    Trayer() {
        process_.setProgram(QStringLiteral("trayer"));
        process_.setArguments({"--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", "200",
                               "--height", "24"});
        process_.start();
    }
    ~Trayer() {
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    bool started() { return process_.waitForStarted(5000); }

  private:
    QProcess process_;
};

TEST(MenuBarX11Tests, WithoutATrayHostThePopoverOpensAtThePointerAndSaysSoOnce) {
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable()) << "a tray host is already running on the display";
    ControllerHarness harness;
    LaunchController& controller = harness.start();
    MenuBarController menuBar(controller);
    EXPECT_FALSE(menuBar.hasTrayHost());
    EXPECT_FALSE(menuBar.iconGeometry().has_value());
    menuBar.pointerPosition = [] { return QPoint(200, 150); };

    for (int round = 0; round < 2; ++round) {
        menuBar.showPopover();
        ASSERT_TRUE(waitUntil([&] { return menuBar.popoverWindow().isExposed(); }));
        EXPECT_EQ(menuBar.popoverWindow().position(), QPoint(204, 154));
        menuBar.hidePopover();
        ASSERT_TRUE(waitUntil([&] { return !menuBar.isPopoverVisible(); }));
    }
    EXPECT_EQ(trayNotices(controller), 1);

    // The popup has the keyboard: typing reaches the calculator field, and the command menu's
    // shortcuts work there (Ctrl+Q quits). A click elsewhere closes it.
    int quits = 0;
    menuBar.setQuit([&] { ++quits; });
    menuBar.showPopover();
    ASSERT_TRUE(waitUntil([&] { return menuBar.popoverWindow().isActive(); }));
    auto* field = menuBar.popoverWindow().rootObject()->findChild<QQuickItem*>(QStringLiteral("quickMathField"));
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"type", "--delay", "20", "2+3"}), 0);
    EXPECT_TRUE(waitUntil([&] { return menuBar.popover().formattedAnswer() == QStringLiteral("5"); }))
        << menuBar.popover().quickMathQuery().toStdString();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "ctrl+q"}), 0);
    EXPECT_TRUE(waitUntil([&] { return quits == 1; }));
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"mousemove", "900", "700", "click", "1"}), 0);
    EXPECT_TRUE(waitUntil([&] { return !menuBar.isPopoverVisible(); }));
    // The hot keys are the controller's and stay registered.
    EXPECT_TRUE(controller.paletteHotkeyID().has_value());
}

TEST(MenuBarX11Tests, WithATrayHostThePopoverDropsFromTheIcon) {
    Trayer trayer;
    ASSERT_TRUE(trayer.started()) << "trayer did not start";
    ASSERT_TRUE(waitUntil([] { return QSystemTrayIcon::isSystemTrayAvailable(); }, 10s));

    ControllerHarness harness;
    LaunchController& controller = harness.start();
    MenuBarController menuBar(controller);
    EXPECT_TRUE(menuBar.hasTrayHost());
    // The host embeds the icon in its own time.
    ASSERT_TRUE(waitUntil([&] { return menuBar.iconGeometry().has_value(); }, 10s));
    const QRect icon = *menuBar.iconGeometry();
    EXPECT_LT(icon.top(), 24) << "the icon sits in the top panel";
    EXPECT_GT(icon.width(), 0);

    menuBar.pointerPosition = [] { return QPoint(5, 500); };
    menuBar.showPopover();
    ASSERT_TRUE(waitUntil([&] { return menuBar.popoverWindow().isExposed(); }));
    const QRect popover(menuBar.popoverWindow().position(), menuBar.popoverWindow().size());
    EXPECT_GT(popover.top(), icon.bottom()) << "below the icon, not at the pointer";
    EXPECT_LT(popover.top(), icon.bottom() + 12);
    EXPECT_GE(popover.left(), 0);
    const QRect screen = menuBar.popoverWindow().screen()->geometry();
    EXPECT_LE(popover.right(), screen.right());
    EXPECT_EQ(trayNotices(controller), 0);
    runEventLoop(50ms);
    const QString folder = QStringLiteral(ZELK_BINARY_DIR "/screenshots");
    QDir().mkpath(folder);
    EXPECT_TRUE(menuBar.popoverWindow().grabWindow().save(folder + "/MenuBarPopover-X11-tray.png"));

    // The popup takes its rounded outline on the X server: its corner pixels are not its own.
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    int count = 0;
    int ordering = 0;
    XRectangle* shape = XShapeGetRectangles(display, menuBar.popoverWindow().winId(), ShapeBounding, &count, &ordering);
    bool cornerInside = false;
    bool middleInside = false;
    for (int i = 0; i < count; ++i) {
        const auto inside = [&](int x, int y) {
            return x >= shape[i].x && x < shape[i].x + shape[i].width && y >= shape[i].y && y < shape[i].y + shape[i].height;
        };
        cornerInside = cornerInside || inside(0, 0);
        middleInside = middleInside || inside(popover.width() / 2, 1);
    }
    if (shape != nullptr) {
        XFree(shape);
    }
    XCloseDisplay(display);
    EXPECT_GT(count, 1) << "the popover is a plain rectangle";
    EXPECT_FALSE(cornerInside);
    EXPECT_TRUE(middleInside);
    // What a person sees there, desktop included.
    QProcess::execute(QStringLiteral("import"),
                      {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                       QStringLiteral("%1x%2+%3+%4").arg(popover.width() + 20).arg(popover.height() + 20)
                           .arg(popover.left() - 10).arg(popover.top() - 10),
                       folder + "/MenuBarPopover-X11-screen.png"});
    menuBar.hidePopover();
}

} // namespace
} // namespace zelkora::testing
