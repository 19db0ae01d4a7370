// The window chrome on the real X server, with the window manager that scripts/with-services
// starts: real key presses and pointer drags through XTEST (xdotool), results awaited with deadlines.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QCursor>
#include <QMouseEvent>
#include <QProcess>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "ChromeTestSupport.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Base/NotificationCenter.hpp"
#include "ZelkbaseUI/Chrome/ZelkAppActivationDelegate.hpp"
#include "ZelkbaseUI/Chrome/ZelkDraggableFloatingPanel.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelController.hpp"
#include "ZelkbaseUI/Chrome/ZelkFloatingPanelWindow.hpp"
#include "ZelkbaseUI/Chrome/ZelkWindowDragArea.hpp"
#include "ZelkbaseUI/ZelkUIModule.hpp"

namespace zelk::ui {
namespace {

constexpr int deadline = 5000;

void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForFinished(deadline)) << arguments.join(' ').toStdString();
    ASSERT_EQ(process.exitCode(), 0) << arguments.join(' ').toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
}

// Presses the left button and lets it go at the end of the scope, also when an assertion ends the
// test early: a button left down would swallow the next test's press.
struct HeldButton {
    HeldButton() { xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}); }
    ~HeldButton() { release(); }
    void release() {
        if (held) {
            held = false;
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
        }
    }
    bool held = true;
};

QString windowId(const QWindow& window) {
    return QString::number(window.winId());
}

QString windowStates(const QWindow& window) {
    QProcess process;
    process.start(QStringLiteral("xprop"),
                  {QStringLiteral("-id"), windowId(window), QStringLiteral("_NET_WM_STATE"),
                   QStringLiteral("_NET_WM_DESKTOP")});
    process.waitForFinished(deadline);
    return QString::fromUtf8(process.readAllStandardOutput());
}

bool isActiveOnTheDesktop(const QWindow& window) {
    return QTest::qWaitFor([&] { return window.isActive(); }, deadline);
}

// An ordinary window that holds the focus before a panel comes.
struct OtherWindow {
    QQuickWindow window;
    OtherWindow() {
        window.setTitle(QStringLiteral("Another app"));
        window.setGeometry(40, 40, 300, 200);
        window.setColor(QColor("#3a3f4b"));
        window.show();
    }
    void activate() {
        xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), windowId(window)});
    }
};

const QByteArray paletteQml = R"(
import QtQuick
import Zelk.UI
ZelkPanelSurface {
    property int escapesSeen: 0
    property alias query: field.text
    TextInput {
        id: field
        x: 24; y: 22; width: parent.width - 48
        font.pixelSize: 20; color: "white"
        focus: true
        Keys.onEscapePressed: parent.escapesSeen++
    }
}
)";

ZelkFloatingPanelController::ContentBuilder paletteBuilder() {
    return [](QQmlEngine& engine) { return testing::createItem(engine, paletteQml); };
}

TEST(ZelkChromeX11, TheFloatingPanelComesOnTopWithTheFocusAndLeavesOnEscape) {
    OtherWindow other;
    ASSERT_TRUE(isActiveOnTheDesktop(other.window));
    int dismissals = 0;
    ZelkFloatingPanelController controller({680, 460}, true, [&] { ++dismissals; });
    controller.show(true, std::nullopt, paletteBuilder());
    ZelkFloatingPanelWindow* panel = controller.panel();
    ASSERT_TRUE(isActiveOnTheDesktop(*panel));
    EXPECT_FALSE(other.window.isActive());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QString states = windowStates(*panel);
            // openbox records "on every desktop" as the desktop 0xFFFFFFFF, not as a sticky state.
            return states.contains(QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295")) &&
                   states.contains(QStringLiteral("_NET_WM_STATE_ABOVE"));
        },
        deadline))
        << windowStates(*panel).toStdString();

    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             QStringLiteral("calc 2+2")});
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return controller.contentItem()->property("query").toString() == QStringLiteral("calc 2+2"); },
        deadline))
        << controller.contentItem()->property("query").toString().toStdString();

    ASSERT_TRUE(testing::waitForFrame(*panel));
    testing::saveScreenshot(panel->grabWindow(), "ChromeFloatingPanel-x11", *panel);

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.isVisible(); }, deadline));
    EXPECT_GE(dismissals, 1);
    EXPECT_EQ(controller.contentItem()->property("escapesSeen").toInt(), 0);
}

TEST(ZelkChromeX11, TheFloatingPanelLeavesWhenAnotherWindowTakesTheFocusUnlessToldToStay) {
    OtherWindow other;
    ASSERT_TRUE(isActiveOnTheDesktop(other.window));
    int dismissals = 0;
    ZelkFloatingPanelController controller({680, 460}, true, [&] { ++dismissals; });
    controller.show(true, std::nullopt, paletteBuilder());
    ASSERT_TRUE(isActiveOnTheDesktop(*controller.panel()));
    other.activate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !controller.isVisible(); }, deadline));
    EXPECT_GE(dismissals, 1);

    // Shown again, it takes the focus back from the other window.
    controller.show(true, std::nullopt, paletteBuilder());
    ASSERT_TRUE(isActiveOnTheDesktop(*controller.panel()));

    ZelkFloatingPanelController staying({400, 300}, false, [&] { ++dismissals; });
    controller.hide();
    const int before = dismissals;
    staying.show(true, std::nullopt, paletteBuilder());
    ASSERT_TRUE(isActiveOnTheDesktop(*staying.panel()));
    other.activate();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.window.isActive(); }, deadline));
    EXPECT_TRUE(staying.isVisible());
    EXPECT_EQ(dismissals, before);
}

// Counts the pointer motions that reach a window, with the last screen position.
struct MotionWatcher : QObject {
    int motions = 0;
    QPointF last;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove) {
            ++motions;
            last = static_cast<QMouseEvent*>(event)->globalPosition();
        }
        return false;
    }
};

TEST(ZelkChromeX11, ADraggablePanelMovesOnlyOnceTheDragPassesTheThreshold) {
    QQmlEngine engine;
    installZelkUIModule(engine);
    ZelkDraggableFloatingPanel panel;
    QQuickItem* content = testing::createItem(engine, "import QtQuick\nimport Zelk.UI\nZelkPanelSurface {}",
                                              panel.contentItem());
    ASSERT_NE(content, nullptr);
    content->setSize({320, 240});
    int began = 0;
    QPointF ended(-1, -1);
    panel.onDragBegan = [&](QRectF) { ++began; };
    panel.onDragEnded = [&](QPointF origin) { ended = origin; };
    panel.setGeometry(300, 200, 320, 240);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, deadline));
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.position() == QPoint(300, 200); }, deadline));
    MotionWatcher watcher;
    panel.installEventFilter(&watcher);

    const auto at = [](int x, int y) {
        return QStringList{QStringLiteral("mousemove"), QString::number(x), QString::number(y)};
    };
    xdotool(at(460, 320));
    HeldButton button;
    ASSERT_TRUE(QTest::qWaitFor([&] { return panel.trackingPotentialDrag(); }, deadline));

    xdotool(at(463, 320));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watcher.last == QPointF(463, 320); }, deadline));
    EXPECT_EQ(panel.position(), QPoint(300, 200));
    EXPECT_EQ(began, 0);

    xdotool(at(500, 340));
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel.position() == QPoint(340, 220); }, deadline))
        << panel.position().x() << "," << panel.position().y();
    EXPECT_EQ(began, 1);

    button.release();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended == QPointF(340, 220); }, deadline));
    EXPECT_EQ(began, 1);
}

const QByteArray studioQml = R"(
import QtQuick
import Zelk.UI
Rectangle {
    color: "#15171c"
    property alias titleBar: bar
    ZelkUnifiedTitleBar {
        id: bar
        width: parent.width
        backgroundColor: "#1c1f26"
        Text { anchors.verticalCenter: parent.verticalCenter; text: "Zelkora"; color: "white"; font.pixelSize: 15 }
    }
}
)";

TEST(ZelkChromeX11, TheTitleBarMovesItsFramelessWindow) {
    QQmlEngine engine;
    installZelkUIModule(engine);
    QQuickWindow studio;
    studio.setFlags(Qt::Window | Qt::FramelessWindowHint);
    QQuickItem* root = testing::createItem(engine, studioQml, studio.contentItem());
    ASSERT_NE(root, nullptr);
    root->setSize({720, 300});
    studio.setGeometry(200, 150, 720, 300);
    studio.show();
    ASSERT_TRUE(isActiveOnTheDesktop(studio));
    ASSERT_TRUE(QTest::qWaitFor([&] { return studio.position() == QPoint(200, 150); }, deadline));
    auto* dragArea =
        root->property("titleBar").value<QQuickItem*>()->property("dragArea").value<ZelkWindowDragArea*>();
    ASSERT_NE(dragArea, nullptr);
    QSignalSpy moves(dragArea, &ZelkWindowDragArea::systemMoveStarted);

    const auto at = [](int x, int y) {
        return QStringList{QStringLiteral("mousemove"), QString::number(x), QString::number(y)};
    };
    xdotool(at(600, 170));
    HeldButton button;
    xdotool(at(620, 175));
    ASSERT_TRUE(moves.wait(deadline));
    EXPECT_TRUE(moves.first().first().toBool());
    // The point pressed stays under the pointer for the whole drag: the way travelled before the
    // threshold was passed is not lost.
    const QPoint grabbedAt = QCursor::pos();
    int step = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            ++step;
            xdotool(at(grabbedAt.x() + 4 * step, grabbedAt.y() + 2 * step));
            return studio.position() != QPoint(200, 150);
        },
        deadline));
    xdotool(at(760, 260));
    button.release();
    const QPoint expected = QPoint(200, 150) + (QPoint(760, 260) - QPoint(600, 170));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return (studio.position() - expected).manhattanLength() <= 2; }, deadline))
        << studio.position().x() << "," << studio.position().y();
}

TEST(ZelkChromeX11, ASecondInstanceMakesTheFirstReopenItsWindow) {
    zelk::testing::TempHome home;
    std::string pattern = (std::filesystem::temp_directory_path() / "zelk-runtime-XXXXXX").string();
    const std::filesystem::path runtime = mkdtemp(pattern.data());
    zelk::testing::ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime.string());

    QQuickWindow studio;
    studio.setTitle(QStringLiteral("Studio"));
    studio.setGeometry(100, 100, 500, 300);
    // What the app's controller does with the notification: open the studio window.
    platform::ObserverRegistration reopen(
        platform::NotificationCenter::shared(),
        platform::NotificationCenter::shared().addObserver(
            std::string(ZelkAppActivationDelegate::zelkReopenStudioWindow), [&](const auto&) {
                studio.show();
                ZelkAppActivationDelegate::bringStudioWindowToFront();
            }));
    ZelkAppActivationDelegate first;
    ASSERT_TRUE(first.claimSingleInstance(QStringLiteral("com.halvero.zelkora.x11test")));
    ZelkAppActivationDelegate second;
    EXPECT_FALSE(second.claimSingleInstance(QStringLiteral("com.halvero.zelkora.x11test")));
    EXPECT_TRUE(isActiveOnTheDesktop(studio));
    std::filesystem::remove_all(runtime);
}

} // namespace
} // namespace zelk::ui
