// The studio used with the keyboard alone, on the real X display with its window manager: Tab and
// Shift+Tab typed through the X server walk every page's controls in reading order, each focused
// control scrolled into sight; Space and Return work the control; Escape cancels the confirmation
// of a destructive command also when that confirmation is what opened the studio.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QProcess>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraCore/Models/SystemCommandKind.hpp"
#include "ZelkoraApp/Views/Studio/StudioViewSupport.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"

namespace zelkora::testing {
namespace {

void press(const QString& keys) {
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"key", "--clearmodifiers", keys}), 0);
}

// A control's name: its own object name, or that of its nearest named ancestor before it ("switch"
// alone says not which one).
QString nameOf(const QQuickItem* item) {
    if (item == nullptr) {
        return QStringLiteral("<none>");
    }
    QString name = item->objectName();
    if (!name.isEmpty() && name != QLatin1String("switch")) {
        return name;
    }
    for (const QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem()) {
        if (!p->objectName().isEmpty()) {
            return p->objectName() + QLatin1Char('/') + (name.isEmpty() ? QStringLiteral("?") : name);
        }
    }
    return QStringLiteral("?");
}

// Whether the item is on screen whole, inside every clipping view around it (or, taller than the
// view, fills it).
bool isInView(const QQuickItem* item) {
    const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    QRectF seen(QPointF(0, 0), QSizeF(item->window()->size()));
    for (const QQuickItem* p = item->parentItem(); p != nullptr; p = p->parentItem()) {
        if (p->clip()) {
            seen &= p->mapRectToScene(QRectF(0, 0, p->width(), p->height()));
        }
    }
    const QRectF tolerant = seen.adjusted(-1, -1, 1, 1);
    return tolerant.contains(rect) || (rect.height() > seen.height() && rect.contains(seen.adjusted(0, 1, 0, -1)));
}

class StudioKeyboardX11Tests : public ::testing::Test {
  protected:
    void SetUp() override {
        harness.addDesktopApp("org.example.Notes", "Notes");
        harness.start();
        studio = std::make_unique<StudioWindow>(*harness.controller);
        ASSERT_TRUE(studio->loadErrors().isEmpty()) << studio->loadErrors().toStdString();
    }

    QQuickItem* focused() const { return studio->view().activeFocusItem(); }

    void showOn(LaunchStudioTab tab) {
        harness.controller->setSelectedTab(tab);
        studio->showAndRaise();
        ASSERT_TRUE(waitUntil([&] { return studio->view().isExposed(); }));
        const QString id = QString::number(studio->view().winId());
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"windowactivate", "--sync", id}), 0);
        ASSERT_TRUE(waitUntil([&] { return studio->view().isActive(); }));
        ASSERT_TRUE(waitUntil([&] { return studio->root()->property("page").value<QQuickItem*>() != nullptr; }));
        // The window starts with the title bar's focus sink; the first Tab leaves it for the content.
        ASSERT_TRUE(waitUntil([&] { return nameOf(focused()) == QLatin1String("initialFocusSink"); }))
            << nameOf(focused()).toStdString();
        press(QStringLiteral("Tab"));
        ASSERT_TRUE(waitUntil([&] { return focused() == studio->view().contentItem(); }));
    }

    // Presses `key` and answers the control that took the focus, failing when none moved or it is out
    // of sight.
    QString step(const QString& key) {
        const QQuickItem* before = focused();
        press(key);
        const bool moved = waitUntil([&] { return focused() != before; });
        EXPECT_TRUE(moved) << key.toStdString() << " left the focus on " << nameOf(before).toStdString();
        QQuickItem* now = focused();
        if (now == nullptr) {
            return QStringLiteral("<none>");
        }
        // Scrolling follows the focus at once; the renderer catches up before the check.
        runEventLoop(std::chrono::milliseconds(30));
        EXPECT_TRUE(isInView(now)) << nameOf(now).toStdString() << " has the focus out of sight";
        return nameOf(now);
    }

    ControllerHarness harness;
    std::unique_ptr<StudioWindow> studio;
};

std::string joined(const std::vector<QString>& names) {
    std::string out;
    for (const QString& name : names) {
        out += (out.empty() ? "" : ", ") + name.toStdString();
    }
    return out;
}

// The window's own buttons, the page tabs and the header's actions come first on every page.
const std::vector<QString> header = {
    "closeButton", "minimizeButton", "zoomButton", "tab_suiteHub", "tab_expander", "tab_commandsAndSearch",
    "tab_settings", "rescanButton", "paletteButton",
};

struct PageChain {
    LaunchStudioTab tab;
    const char* screenshot;
    std::vector<QString> controls; // after the header, in reading order
};

TEST_F(StudioKeyboardX11Tests, TabWalksEveryPageInReadingOrderAndShiftTabWalksBack) {
    const std::vector<PageChain> pages = {
        {LaunchStudioTab::suiteHub, "keyboard-suite-hub", {}},
        {LaunchStudioTab::expander, "keyboard-text-expander", {}},
        {LaunchStudioTab::commandsAndSearch, "keyboard-commands-web", {}},
        {LaunchStudioTab::settings, "keyboard-settings", {}},
    };
    for (const PageChain& page : pages) {
        SCOPED_TRACE(page.screenshot);
        ASSERT_NO_FATAL_FAILURE(showOn(page.tab));
        std::vector<QString> expected = header;
        expected.insert(expected.end(), page.controls.begin(), page.controls.end());
        // Forward round the whole window, back to where it started.
        std::vector<QString> walked;
        for (std::size_t i = 0; i < expected.size() + 20; ++i) {
            walked.push_back(step(QStringLiteral("Tab")));
            if (walked.size() > 1 && walked.back() == walked.front()) {
                break;
            }
        }
        std::vector<QString> round = expected;
        round.push_back(expected.front());
        EXPECT_EQ(walked, round) << "walked: " << joined(walked) << "\nexpected: " << joined(round);
        // Backwards the same way: from the first control Shift+Tab goes to the last and on.
        std::vector<QString> back;
        for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
            back.push_back(step(QStringLiteral("shift+Tab")));
        }
        const std::vector<QString> reversed(expected.rbegin(), expected.rend() - 1);
        EXPECT_EQ(back, reversed) << "walked back: " << joined(back);
        saveScreenshot(grab(*studio), QString::fromLatin1(page.screenshot));
        studio->view().close();
        ASSERT_TRUE(waitUntil([&] { return !studio->hasView(); }));
    }
}

// Escape cancels the empty-trash confirmation, whether the studio was in front already or the
// confirmation is what opened it; the trash stays as it was.
TEST(StudioConfirmationX11Tests, EscapeCancelsTheConfirmationHoweverItOpened) {
    for (const bool studioWasOpen : {true, false}) {
        SCOPED_TRACE(studioWasOpen ? "studio already open" : "opened by the confirmation");
        ControllerHarness harness;
        std::unique_ptr<StudioWindow> studio;
        harness.environment.bringStudioWindowToFront = [&] {
            if (!studio) {
                studio = std::make_unique<StudioWindow>(*harness.controller);
            }
            studio->showAndRaise();
        };
        LaunchController& controller = harness.start();
        const auto activate = [&] {
            ASSERT_TRUE(waitUntil([&] { return studio && studio->view().isExposed(); }));
            const QString id = QString::number(studio->view().winId());
            ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {"windowactivate", "--sync", id}), 0);
            ASSERT_TRUE(waitUntil([&] { return studio->view().isActive(); }));
            // The title bar's sink acts on a queued call after each activation.
            runEventLoop(std::chrono::milliseconds(150));
        };
        if (studioWasOpen) {
            harness.environment.bringStudioWindowToFront();
            ASSERT_NO_FATAL_FAILURE(activate());
        }

        controller.triggerSystemCommand(SystemCommandKind::emptyTrash);
        ASSERT_NO_FATAL_FAILURE(activate());
        QQuickItem* card = visibleItem(studio->root(), QStringLiteral("confirmationCard"));
        ASSERT_NE(card, nullptr);
        EXPECT_TRUE(card->hasActiveFocus()) << "the focus is on " << nameOf(studio->view().activeFocusItem()).toStdString();
        if (!studioWasOpen) {
            saveScreenshot(grab(*studio), QStringLiteral("keyboard-confirmation-opened-the-studio"));
        }

        press(QStringLiteral("Escape"));
        EXPECT_TRUE(waitUntil([&] { return !controller.pendingConfirmationCommand().has_value(); }));
        EXPECT_TRUE(waitUntil([&] { return !card->isVisible(); }));
        runEventLoop(std::chrono::milliseconds(100));
        EXPECT_TRUE(harness.tools->requests.empty()) << "the trash was emptied";
    }
}

} // namespace
} // namespace zelkora::testing
