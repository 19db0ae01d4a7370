// The palette: search runs, selection, keyboard shortcuts and copying.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;

class PaletteTests : public ::testing::Test {
  protected:
    void SetUp() override {
        h.addDesktopApp("org.example.alphaone", "Alpha One");
        h.addDesktopApp("org.example.alphatwo", "Alpha Two");
        h.addDesktopApp("org.example.alphathree", "Alpha Three");
        c = &h.start();
    }

    std::size_t firstRowOf(LaunchCategory category) const {
        const auto& rows = c->paletteResults();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].category == category) {
                return i;
            }
        }
        ADD_FAILURE() << "no row of " << category.rawValue();
        return 0;
    }

    ControllerHarness h;
    LaunchController* c = nullptr;
};

TEST_F(PaletteTests, TheSameQueryOrFilterRunsNoSearch) {
    const int start = c->paletteSearchCount();
    c->setPaletteQuery("alpha");
    EXPECT_EQ(c->paletteSearchCount(), start + 1);
    NotificationCounter counter(*c);
    c->setPaletteQuery("alpha");
    c->setPaletteFilter(std::nullopt);
    c->setPaletteQueryText(QStringLiteral("alpha"));
    EXPECT_EQ(c->paletteSearchCount(), start + 1);
    EXPECT_EQ(counter.total(), 0) << counter.summary();
}

TEST_F(PaletteTests, ASearchWithTheSameOutcomePublishesNothing) {
    c->setPaletteQuery("alpha");
    ASSERT_FALSE(c->paletteResults().empty());
    NotificationCounter counter(*c);
    c->recomputePaletteResults(false);
    EXPECT_EQ(counter.total(), 0) << counter.summary();
}

TEST_F(PaletteTests, PrefilledOpeningClearsTheFilterAndSearchesOnce) {
    c->setPaletteFilter(LaunchCategory::application);
    const int before = c->paletteSearchCount();
    c->openCommandPalette(std::string("2+3"));
    EXPECT_EQ(c->paletteSearchCount(), before + 1);
    EXPECT_EQ(c->paletteFilter(), std::nullopt);
    EXPECT_EQ(c->paletteQuery(), "2+3");
    ASSERT_TRUE(c->paletteCalculation().has_value());
    EXPECT_EQ(c->paletteCalculation()->rawCopyValue, "5");
    EXPECT_FALSE(c->shouldShowCategoryFilterBar()) << "a calculation hides the pills";
    EXPECT_EQ(c->paletteFocusNonce(), 1);
    EXPECT_EQ(h.panel->shows, 1);

    c->toggleCommandPalette();
    EXPECT_FALSE(c->isPaletteVisible());
    EXPECT_FALSE(c->hasPaletteKeyMonitor());
    EXPECT_EQ(h.panel->hides, 1);
    c->toggleCommandPalette();
    EXPECT_EQ(c->paletteQuery(), "2+3") << "reopening keeps the last search";
    EXPECT_EQ(c->paletteFocusNonce(), 2);
}

TEST_F(PaletteTests, SelectionStaysInRangeAndWraps) {
    c->setPaletteQuery("alpha");
    const int rows = static_cast<int>(c->paletteResults().size());
    ASSERT_GE(rows, 3);
    c->setSelectedResultIndex(rows + 4);
    c->recomputePaletteResults(false);
    EXPECT_EQ(c->selectedResultIndex(), rows - 1);

    c->moveSelection(+1);
    EXPECT_EQ(c->selectedResultIndex(), 0) << "Down on the last row selects the first";
    c->moveSelection(-1);
    EXPECT_EQ(c->selectedResultIndex(), rows - 1) << "Up on the first row selects the last";
    c->setPaletteQuery("alphb"); // any change of the query starts at the first row again
    EXPECT_EQ(c->selectedResultIndex(), 0);
}

TEST_F(PaletteTests, CommandKeysActOnlyWhileThePaletteHasTheFocus) {
    c->openCommandPalette(std::string("alpha"));
    const int rows = static_cast<int>(c->paletteResults().size());
    ASSERT_LT(rows, 9);
    struct Case {
        std::optional<std::string> characters;
        bool onlyCommand;
        bool keyWindow;
        bool selection;
        bool handled;
    };
    const std::vector<Case> cases{
        {std::to_string(rows + 1), true, true, false, true}, // beyond the rows: taken, nothing runs
        {"0", true, true, false, false},
        {"1", false, true, false, false}, // Ctrl+Shift+1 and friends pass through
        {"c", true, true, true, false},   // a selection in the field: ordinary copy
        {"x", true, true, false, false},
        {std::nullopt, true, true, false, false},
        {"1", true, false, false, false}, // the studio window has the focus
    };
    for (const auto& test : cases) {
        h.panel->keyWindow = test.keyWindow;
        h.panel->textSelected = test.selection;
        EXPECT_EQ(c->handlePaletteKeyDown(test.characters, test.onlyCommand), test.handled)
            << test.characters.value_or("(none)");
    }
    EXPECT_TRUE(c->isPaletteVisible());
    EXPECT_TRUE(h.launched.empty());
    EXPECT_EQ(h.pasteboard->string(), std::nullopt);
}

TEST_F(PaletteTests, CtrlDigitRunsTheRowAndCtrlCCopiesAnApplicationPath) {
    c->openCommandPalette(std::string("alpha"));
    h.panel->keyWindow = true;
    const std::size_t app = firstRowOf(LaunchCategory::application);
    c->setSelectedResultIndex(static_cast<int>(app));
    EXPECT_TRUE(c->handlePaletteKeyDown(std::string("c"), true));
    const auto& row = c->paletteResults()[app];
    EXPECT_EQ(h.pasteboard->string(), row.action.as<LaunchResultAction::LaunchApplication>()->path);
    EXPECT_EQ(c->toastMessage(), "Copied: " + row.title);
    EXPECT_FALSE(c->isPaletteVisible()) << "the copy shortcut dismisses the palette";

    c->openCommandPalette(std::nullopt);
    const std::string title = c->paletteResults()[app].title;
    EXPECT_TRUE(c->handlePaletteKeyDown(std::to_string(app + 1), true));
    EXPECT_EQ(h.launched.size(), 1u);
    EXPECT_EQ(c->toastMessage(), "Launched " + title);
    EXPECT_EQ(c->shortcutLabel(0), "Ctrl+1");
    EXPECT_EQ(c->shortcutLabel(9), "");
}

TEST_F(PaletteTests, RealKeyEventsReachTheMonitorAndMayHideThePalette) {
    QWindow window;
    c->openCommandPalette(std::string("alpha"));
    const std::size_t app = firstRowOf(LaunchCategory::application);
    ASSERT_LT(app, 9u);
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(&window, &event);
        return event.isAccepted();
    };
    press(Qt::Key_1 + static_cast<int>(app), Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_TRUE(h.launched.empty()) << "Ctrl+Shift+digit passes through";
    // Ctrl+digit runs the row, which hides the palette and removes the monitor inside its own
    // filter call.
    press(Qt::Key_1 + static_cast<int>(app), Qt::ControlModifier);
    EXPECT_EQ(h.launched.size(), 1u);
    EXPECT_FALSE(c->isPaletteVisible());
    EXPECT_FALSE(c->hasPaletteKeyMonitor());
    press(Qt::Key_1 + static_cast<int>(app), Qt::ControlModifier);
    EXPECT_EQ(h.launched.size(), 1u) << "no monitor while the palette is hidden";
    runEventLoop(10ms);
}

TEST_F(PaletteTests, CopyShortcutWithNothingToCopyIsTakenAndChangesNothing) {
    c->openCommandPalette(std::string("qqqqzzzzxxxx"));
    if (!c->paletteResults().empty() || c->paletteCalculation()) {
        GTEST_SKIP() << "the search offers a row for any text";
    }
    EXPECT_TRUE(c->handlePaletteKeyDown(std::string("c"), true));
    EXPECT_EQ(h.pasteboard->changeCount(), 0);
    EXPECT_FALSE(c->toastMessage().has_value());
}

TEST_F(PaletteTests, RunningTheCalculationRowCopiesItsRawValue) {
    c->openCommandPalette(std::string("2+3"));
    c->setSelectedResultIndex(static_cast<int>(firstRowOf(LaunchCategory::calculator)));
    c->executeSelectedResult();
    EXPECT_EQ(h.pasteboard->string(), "5");
    EXPECT_FALSE(c->isPaletteVisible());
    EXPECT_EQ(c->toastMessage(), "Copied: 5");
    EXPECT_TRUE(c->frecency().empty()) << "copying a calculation records no use";

    c->copyCalculationToClipboard(*c->paletteCalculation(), false);
    EXPECT_EQ(c->toastMessage(), "Copied 5");
}

TEST_F(PaletteTests, TheSuiteHubHotkeyUsesTheBoundOpener) {
    int opened = 0;
    c->bindStudioWindowOpener([&] { ++opened; });
    c->openCommandPalette(std::nullopt);
    c->setSelectedTab(LaunchStudioTab::expander);
    c->openSuiteHubFromHotkey();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(h.studioFronted, 0);
    EXPECT_FALSE(c->isPaletteVisible());
    EXPECT_EQ(c->selectedTab(), LaunchStudioTab::suiteHub);
}

} // namespace
} // namespace zelkora::testing
