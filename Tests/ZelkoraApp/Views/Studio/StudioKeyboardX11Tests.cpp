// The studio used with the keyboard alone, on the real X display with its window manager: Tab and
// Shift+Tab typed through the X server walk every page's controls in reading order, each focused
// control scrolled into sight; Space and Return work the control; Escape cancels the confirmation
// of a destructive command also when that confirmation is what opened the studio.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QAccessible>
#include <QProcess>
#include <QQuickItem>
#include <QQuickView>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/ViewModels/Studio/CommandsWebRules.hpp"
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
        // As with a screen reader running: the controls publish their names.
        QAccessible::setActive(true);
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
        // A focus ring shows around it, and it has a name to be read by.
        const QPointF centre = now->mapToScene(QPointF(now->width() / 2, now->height() / 2));
        bool ringed = false;
        for (QQuickItem* ring : itemsNamed(studio->view().contentItem(), QStringLiteral("focusRing"))) {
            ringed = ringed || (ring->isVisible() &&
                                ring->mapRectToScene(QRectF(0, 0, ring->width(), ring->height())).contains(centre));
        }
        EXPECT_TRUE(ringed) << nameOf(now).toStdString() << " shows no focus ring";
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(now);
        EXPECT_TRUE(accessible != nullptr && !accessible->text(QAccessible::Name).trimmed().isEmpty())
            << nameOf(now).toStdString() << " has no accessible name";
        return nameOf(now);
    }

    ControllerHarness harness;
    std::unique_ptr<StudioWindow> studio;
};

std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) {
        out += (out.empty() ? "" : ", ") + name;
    }
    return out;
}

// The window's own buttons, the page tabs and the header's actions come first on every page.
const std::vector<std::string> header = {
    "closeButton", "minimizeButton", "zoomButton", "tab_suiteHub", "tab_expander", "tab_commandsAndSearch",
    "tab_settings", "rescanButton", "paletteButton",
};

// `names` once for every row of a list of `count` rows.
std::vector<std::string> perRow(std::size_t count, const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < count; ++i) {
        out.insert(out.end(), names.begin(), names.end());
    }
    return out;
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct PageChain {
    LaunchStudioTab tab;
    const char* screenshot;
    std::vector<std::string> controls; // after the header, in reading order
};

TEST_F(StudioKeyboardX11Tests, TabWalksEveryPageInReadingOrderAndShiftTabWalksBack) {
    const LaunchController& c = *harness.controller;
    std::vector<std::string> chips, examples;
    for (const char* placeholder : {"date", "isoDate", "time", "clipboard", "uuid", "weekday"}) {
        chips.push_back(std::string("chip:{{") + placeholder + "}}");
    }
    for (const auto& example : CommandsWebRules::calculatorExamples()) {
        examples.push_back("example:" + std::string(example.expr));
    }
    // An unfilled editor leaves its Add button disabled, out of the chain.
    const std::vector<PageChain> pages = {
        {LaunchStudioTab::suiteHub, "keyboard-suite-hub",
         {"liveRefreshButton", "filterInput", "revealWorkspaceButton", "gridToggleButton"}},
        {LaunchStudioTab::expander, "keyboard-text-expander",
         std::vector<std::string>{"expanderSwitch", "recheckButton", "triggerField", "titleField", "templateField"} +
             chips + perRow(c.snippets().size(), {"enableSwitch", "copyButton", "editButton", "deleteButton"}) +
             std::vector<std::string>{"sandboxEditor", "insertSignButton", "insertUuidButton", "clearSandboxButton"}},
        {LaunchStudioTab::commandsAndSearch, "keyboard-commands-web",
         std::vector<std::string>{"commandTile:lockScreen", "commandTile:sleepDisplay", "commandTile:toggleDarkMode",
                                  "commandTile:emptyTrash", "commandTile:copyLocalIP", "commandTile:openDownloads",
                                  "commandTile:openDesktop", "commandTile:openScreenshots",
                                  "commandTile:revealQuorraWorkspace", "commandTile:openAccessibilitySettings",
                                  "commandTile:openPrivacySettings", "commandTile:toggleHiddenFiles", "keywordField",
                                  "shortcutTitleField", "urlTemplateField", "testQueryField"} +
             perRow(c.webSearches().size(), {"testButton", "deleteShortcutButton"}) + examples},
        {LaunchStudioTab::settings, "keyboard-settings",
         {"hotkeysToggle/switch", "suiteFirstToggle/switch", "expanderToggle/switch", "launchAtLoginToggle/switch",
          "languagePickerField", "autoRefreshToggle/switch", "refreshRatesButton", "accessibilityButton",
          "dataFolderButton", "rescanAppsButton"}},
    };
    for (const PageChain& page : pages) {
        SCOPED_TRACE(page.screenshot);
        ASSERT_NO_FATAL_FAILURE(showOn(page.tab));
        std::vector<std::string> expected = header;
        expected.insert(expected.end(), page.controls.begin(), page.controls.end());
        // Forward round the whole window, back to where it started.
        std::vector<std::string> walked;
        for (std::size_t i = 0; i < expected.size() + 20; ++i) {
            walked.push_back(step(QStringLiteral("Tab")).toStdString());
            if (walked.size() > 1 && walked.back() == walked.front()) {
                break;
            }
        }
        std::vector<std::string> round = expected;
        round.push_back(expected.front());
        EXPECT_EQ(walked, round) << "walked: " << joined(walked) << "\nexpected: " << joined(round);
        // Backwards the same way: from the first control Shift+Tab goes to the last and on.
        std::vector<std::string> back;
        for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
            back.push_back(step(QStringLiteral("shift+Tab")).toStdString());
        }
        const std::vector<std::string> reversed(expected.rbegin(), expected.rend() - 1);
        EXPECT_EQ(back, reversed) << "walked back: " << joined(back);
        saveScreenshot(grab(*studio), QString::fromLatin1(page.screenshot));
        studio->view().close();
        ASSERT_TRUE(waitUntil([&] { return !studio->hasView(); }));
    }
}

// Space and Return work the focused control: they flip a switch, press a button or a chip, open
// the language menu; Ctrl+Tab types a tab into the template, where Tab moves on.
TEST_F(StudioKeyboardX11Tests, SpaceAndReturnWorkTheFocusedControl) {
    LaunchController& c = *harness.controller;
    const bool suiteFirst = c.config().showSuiteFirst;
    const bool expander = c.config().expanderEnabled;
    const auto page = [&] { return studio->root()->property("page").value<QQuickItem*>(); };
    const auto visible = [&](const char* name) {
        for (QQuickItem* item : itemsNamed(studio->view().contentItem(), QString::fromLatin1(name))) {
            if (item->isVisible()) {
                return true;
            }
        }
        return false;
    };
    const auto templateText = [&] {
        return page()->property("uiState").value<QObject*>()->property("templateInput").toString();
    };
    struct Press {
        LaunchStudioTab tab;
        std::string control;
        const char* keys;
        std::function<bool()> done;
    };
    const std::vector<Press> presses = {
        {LaunchStudioTab::settings, "suiteFirstToggle/switch", "space",
         [&] { return c.config().showSuiteFirst != suiteFirst; }},
        {LaunchStudioTab::settings, "expanderToggle/switch", "Return",
         [&] { return c.config().expanderEnabled != expander; }},
        {LaunchStudioTab::settings, "languagePickerField", "space", [&] { return visible("languageMenuDivider"); }},
        {LaunchStudioTab::suiteHub, "gridToggleButton", "Return", [&] { return visible("macGrid"); }},
        {LaunchStudioTab::expander, "chip:{{time}}", "Return", [&] { return templateText() == "{{time}}"; }},
        {LaunchStudioTab::expander, "templateField", "ctrl+Tab",
         [&] { return templateText().contains(QLatin1Char('\t')) && nameOf(focused()) == "templateField"; }},
    };
    for (const Press& row : presses) {
        SCOPED_TRACE(row.control + " " + row.keys);
        ASSERT_NO_FATAL_FAILURE(showOn(row.tab));
        for (int i = 0; i < 80 && nameOf(focused()).toStdString() != row.control; ++i) {
            step(QStringLiteral("Tab"));
        }
        ASSERT_EQ(nameOf(focused()).toStdString(), row.control);
        press(QString::fromLatin1(row.keys));
        EXPECT_TRUE(waitUntil(row.done));
        if (row.control == "languagePickerField") {
            press(QStringLiteral("Escape"));
            EXPECT_TRUE(waitUntil([&] { return !visible("languageMenuDivider"); }));
        }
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
