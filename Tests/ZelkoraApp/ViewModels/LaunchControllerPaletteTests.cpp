// The palette: search runs, selection, keyboard shortcuts and copying.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraCore/Search/PaletteSearchCoordinator.hpp"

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

// Keys that queue up while the app is busy reach the field one after the other before anything
// posted runs: the field's text changes with each, and the search runs once, for the last text.
TEST_F(PaletteTests, TypedKeysAreSearchedOnceForTheLatestText) {
    c->setPaletteQuery("alpha t");
    const std::vector<LaunchResultItem> expected = c->paletteResults();
    c->setPaletteQuery("");
    c->moveSelection(1);
    const int before = c->paletteSearchCount();
    std::string typed;
    for (const char key : std::string_view("alpha t")) {
        typed += key;
        c->setPaletteQueryText(QString::fromStdString(typed));
        EXPECT_EQ(c->paletteQuery(), typed) << "the field's text is taken at once";
    }
    EXPECT_EQ(c->paletteSearchCount(), before) << "no search while keys are still being handled";
    EXPECT_TRUE(c->isPaletteSearchPending());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(c->paletteSearchCount(), before + 1);
    EXPECT_FALSE(c->isPaletteSearchPending());
    EXPECT_EQ(c->paletteResults(), expected);
    EXPECT_EQ(c->selectedResultIndex(), 0) << "a new query starts at the first row";
    runEventLoop(20ms);
    EXPECT_EQ(c->paletteSearchCount(), before + 1) << "nothing was left to search";

    // A long burst, each key's text set twice, is still one search.
    for (int i = 0; i < 2000; ++i) {
        typed += static_cast<char>('a' + i % 26);
        c->setPaletteQueryText(QString::fromStdString(typed));
        c->setPaletteQueryText(QString::fromStdString(typed));
    }
    runEventLoop(20ms);
    EXPECT_EQ(c->paletteSearchCount(), before + 2);
    EXPECT_EQ(c->paletteQuery(), typed);
    EXPECT_TRUE(c->paletteResults().empty());
}

TEST_F(PaletteTests, ASearchWithTheSameOutcomePublishesNothing) {
    c->setPaletteQuery("alpha");
    ASSERT_FALSE(c->paletteResults().empty());
    NotificationCounter counter(*c);
    c->recomputePaletteResults(false);
    EXPECT_EQ(counter.total(), 0) << counter.summary();
}

// A rescan that finds the applications already shown leaves the list, its index and the rows as
// they are; one that finds a change searches once in the new list, keeping the selection.
TEST_F(PaletteTests, ARescanSearchesAgainAndKeepsTheListWhenItFindsTheSameApplications) {
    c->setPaletteQuery("alpha");
    c->setSelectedResultIndex(2);
    const IndexedApplication* shown = c->applications().data();
    const int before = c->paletteSearchCount();
    NotificationCounter counter(*c);
    c->rescanApplications();
    ASSERT_TRUE(waitUntil([&] { return !c->isScanningApps(); }));
    EXPECT_EQ(c->paletteSearchCount(), before + 1);
    EXPECT_EQ(c->applications().data(), shown) << "the list shown stays";
    EXPECT_EQ(counter.count("isScanningAppsChanged"), 2) << counter.summary();
    EXPECT_EQ(counter.count("applicationsChanged"), 0) << counter.summary();
    EXPECT_EQ(counter.count("paletteResultsChanged"), 0) << "the same rows: " << counter.summary();

    h.addDesktopApp("org.example.alphafour", "Alpha Four");
    counter.reset();
    c->rescanApplications();
    ASSERT_TRUE(waitUntil([&] { return !c->isScanningApps(); }));
    EXPECT_EQ(c->paletteSearchCount(), before + 2);
    EXPECT_EQ(counter.count("applicationsChanged"), 1) << counter.summary();
    EXPECT_EQ(counter.count("paletteResultsChanged"), 1) << counter.summary();
    ASSERT_EQ(c->applications().size(), 4u);
    std::vector<std::string> titles;
    for (const auto& row : c->paletteResults()) {
        titles.push_back(row.title);
    }
    EXPECT_THAT(titles, ::testing::Contains("Alpha Four"));
    EXPECT_EQ(c->selectedResultIndex(), 2) << "still in range, so kept";
    // The rows are those of a search in the new list from scratch.
    const auto fresh = PaletteSearchCoordinator::search(
        "alpha", std::nullopt, c->applications(), c->snippets(), c->webSearches(), c->frecency(), c->config(),
        NaturalCalculatorEngine(
            std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD())),
        SuiteCommandCatalogSource(), std::chrono::system_clock::now(), 24);
    EXPECT_EQ(c->paletteResults(), fresh.items);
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

// A clipboard whose owner is slow: each read waits until the test answers (or, should the read
// come from the thread that would answer, until a limit so the fault fails instead of hanging).
class SlowClipboard final : public zelk::platform::Pasteboard {
  public:
    explicit SlowClipboard(std::shared_ptr<zelk::platform::PasteboardFake> inner)
        : inner_(std::move(inner)) {}

    std::optional<std::string> string() override {
        std::unique_lock lock(mutex_);
        ++reads_;
        readers_.push_back(std::this_thread::get_id());
        changed_.notify_all();
        changed_.wait_for(lock, 2s, [this] { return answered_; });
        return inner_->string();
    }
    std::vector<zelk::platform::PasteboardItem> items() override { return inner_->items(); }
    std::int64_t changeCount() override { return inner_->changeCount(); }
    void clearContents() override { inner_->clearContents(); }
    bool setString(const std::string& text) override { return inner_->setString(text); }
    bool writeItems(const std::vector<zelk::platform::PasteboardItem>& items) override {
        return inner_->writeItems(items);
    }

    bool readerWaits() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 5s, [this] { return reads_ > 0; });
    }
    void answer() {
        {
            std::lock_guard lock(mutex_);
            answered_ = true;
        }
        changed_.notify_all();
    }
    int reads() {
        std::lock_guard lock(mutex_);
        return reads_;
    }
    std::vector<std::thread::id> readers() {
        std::lock_guard lock(mutex_);
        return readers_;
    }

  private:
    std::shared_ptr<zelk::platform::PasteboardFake> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int reads_ = 0;
    bool answered_ = false;
    std::vector<std::thread::id> readers_;
};

// Opens the palette on a snippet's trigger and selects that snippet's row; the snippet, or none
// when there is no such snippet or row.
std::optional<TextExpansionSnippet> selectSnippetRow(ControllerHarness& h, LaunchController& c,
                                                     const std::string& trigger) {
    const auto stored = std::find_if(c.snippets().begin(), c.snippets().end(),
                                     [&](const TextExpansionSnippet& s) { return s.trigger == trigger; });
    if (stored == c.snippets().end()) {
        return std::nullopt;
    }
    const TextExpansionSnippet snippet = *stored;
    c.openCommandPalette(trigger);
    h.panel->keyWindow = true;
    const auto& results = c.paletteResults();
    const auto found = std::find_if(results.begin(), results.end(), [&](const LaunchResultItem& item) {
        const auto* expand = item.action.as<LaunchResultAction::ExpandSnippet>();
        return expand != nullptr && expand->snippetID == snippet.id;
    });
    if (found == results.end()) {
        return std::nullopt;
    }
    c.setSelectedResultIndex(static_cast<int>(found - results.begin()));
    return snippet;
}

// Every way of running a snippet that quotes the clipboard: from the palette's row, with the
// palette's copy key, and from the studio's copy button.
TEST(SnippetClipboardTests, ASlowClipboardOwnerNeverHoldsUpTheMainThread) {
    struct Row {
        const char* way;
        std::function<void(LaunchController&, const TextExpansionSnippet&)> run;
        std::string toast;
        bool hidesPalette;
    };
    const std::vector<Row> rows = {
        {"the palette row",
         [](LaunchController& c, const TextExpansionSnippet&) { c.executeSelectedResult(); },
         "Copied expanded snippet (;clip)", true},
        {"the copy key",
         [](LaunchController& c, const TextExpansionSnippet&) {
             EXPECT_TRUE(c.handlePaletteKeyDown(std::string("c"), true));
         },
         "Copied: ;clip", true},
        {"the studio", [](LaunchController& c, const TextExpansionSnippet& s) { c.copyExpandedSnippet(s); },
         "Copied expanded snippet", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.way);
        ControllerHarness h;
        auto slow = std::make_shared<SlowClipboard>(h.pasteboard);
        h.environment.pasteboard = slow;
        LaunchController& c = h.start();
        h.pasteboard->setString("the user's words");
        const auto selected = selectSnippetRow(h, c, ";clip");
        ASSERT_TRUE(selected);
        const TextExpansionSnippet snippet = *selected;

        const auto asked = std::chrono::steady_clock::now();
        row.run(c, snippet);
        EXPECT_LT(std::chrono::steady_clock::now() - asked, 1s) << "the call waited for the owner";
        ASSERT_TRUE(slow->readerWaits());
        EXPECT_EQ(h.pasteboard->string(), "the user's words") << "nothing is copied before the text arrives";
        EXPECT_FALSE(c.toastMessage().has_value());
        EXPECT_TRUE(c.isPaletteVisible());

        slow->answer();
        ASSERT_TRUE(waitUntil([&] { return c.toastMessage().has_value(); }));
        EXPECT_EQ(c.toastMessage(), row.toast);
        const std::string copied = h.pasteboard->string().value_or("");
        EXPECT_THAT(copied, ::testing::StartsWith("["));
        EXPECT_THAT(copied, ::testing::EndsWith("] the user's words"));
        EXPECT_EQ(c.isPaletteVisible(), !row.hidesPalette);
        const auto after = std::find_if(c.snippets().begin(), c.snippets().end(),
                                        [&](const TextExpansionSnippet& s) { return s.id == snippet.id; });
        ASSERT_NE(after, c.snippets().end());
        EXPECT_EQ(after->usageCount, snippet.usageCount + 1);
        ASSERT_EQ(slow->readers().size(), 1u);
        EXPECT_NE(slow->readers().front(), std::this_thread::get_id())
            << "the main thread read the clipboard";
    }
}

TEST(SnippetClipboardTests, CopiesThatDoNotQuoteTheClipboardNeverReadIt) {
    ControllerHarness h;
    auto slow = std::make_shared<SlowClipboard>(h.pasteboard);
    h.environment.pasteboard = slow;
    LaunchController& c = h.start();
    c.openCommandPalette(std::string("2+3"));
    h.panel->keyWindow = true;
    EXPECT_TRUE(c.handlePaletteKeyDown(std::string("c"), true));
    EXPECT_EQ(h.pasteboard->string(), "5") << "copied at once";

    const auto shrug = std::find_if(c.snippets().begin(), c.snippets().end(),
                                    [](const TextExpansionSnippet& s) { return s.trigger == ";shrug"; });
    ASSERT_NE(shrug, c.snippets().end());
    c.copyExpandedSnippet(*shrug);
    EXPECT_EQ(h.pasteboard->string(), "¯\\_(ツ)_/¯");
    EXPECT_EQ(c.toastMessage(), "Copied expanded snippet");
    EXPECT_EQ(slow->reads(), 0);
}

// A copied snippet is filled for the user as a typed one is: their locale and zone (01:02 on
// 28 December in Istanbul is still the 27th in UTC), and no control character but tab and line
// breaks reaches the clipboard.
TEST(SnippetClipboardTests, EveryWayOfCopyingUsesTheUsersLocaleZoneAndTypeableText) {
    zelk::testing::ScopedEnv all("LC_ALL", "tr_TR.UTF-8");
    zelk::testing::ScopedEnv zone("TZ", "Europe/Istanbul");
    const std::vector<
        std::pair<const char*, std::function<void(LaunchController&, const TextExpansionSnippet&)>>>
        ways = {
            {"the palette row",
             [](LaunchController& c, const TextExpansionSnippet&) { c.executeSelectedResult(); }},
            {"the copy key",
             [](LaunchController& c, const TextExpansionSnippet&) {
                 EXPECT_TRUE(c.handlePaletteKeyDown(std::string("c"), true));
             }},
            {"the studio",
             [](LaunchController& c, const TextExpansionSnippet& s) { c.copyExpandedSnippet(s); }},
        };
    for (const auto& [way, run] : ways) {
        SCOPED_TRACE(way);
        ControllerHarness h;
        h.environment.expansionClock = [] {
            using namespace std::chrono;
            return zelk::Date{sys_days{year{2026} / December / 27} + hours{22} + minutes{2}};
        };
        LaunchController& c = h.start();
        c.addSnippet(QStringLiteral(";tarih"), QStringLiteral("Tarih"),
                     QString::fromUtf8("{{date}} {{isoDate}}\x1b[2J\x07\tx\n"));
        const auto selected = selectSnippetRow(h, c, ";tarih");
        ASSERT_TRUE(selected);
        const TextExpansionSnippet snippet = *selected;
        run(c, snippet);
        ASSERT_TRUE(waitUntil([&] { return c.toastMessage().has_value(); }));
        EXPECT_EQ(h.pasteboard->string(), "28 Ara 2026 2026-12-28[2J\tx\n");
    }
}

// An action on the rows queued behind typed letters (an arrow, Return, a click on a row) acts on
// the rows of the text before it, so it searches first; the posted search then has nothing to do.
TEST(PaletteTypedKeys, AnActionAfterTypedKeysSearchesFirst) {
    // What each action does with the rows of "alpha t" (Alpha Three and Alpha Two).
    const auto launched = [](std::size_t row) {
        return [row](const ControllerHarness& harness, const std::vector<LaunchResultItem>& rows, const LaunchController&) {
            ASSERT_EQ(harness.launched.size(), 1u);
            EXPECT_EQ(harness.launched.front(), rows[row].appPath.value_or(""));
        };
    };
    const struct {
        const char* what;
        std::function<void(LaunchController&)> act;
        std::function<void(const ControllerHarness&, const std::vector<LaunchResultItem>&, const LaunchController&)>
            check;
    } cases[] = {
        {"arrow", [](LaunchController& l) { l.moveSelection(1); },
         [](const ControllerHarness&, const std::vector<LaunchResultItem>&, const LaunchController& l) {
             EXPECT_EQ(l.selectedResultIndex(), 1);
         }},
        {"return", [](LaunchController& l) { l.executeSelectedResult(); }, launched(0)},
        {"row", [](LaunchController& l) { l.executeResult(1); }, launched(1)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        ControllerHarness harness;
        harness.addDesktopApp("org.example.alphaone", "Alpha One");
        harness.addDesktopApp("org.example.alphatwo", "Alpha Two");
        harness.addDesktopApp("org.example.alphathree", "Alpha Three");
        LaunchController& l = harness.start();
        l.setPaletteQuery("alpha t");
        const std::vector<LaunchResultItem> expected = l.paletteResults();
        ASSERT_EQ(expected.size(), 2u);
        l.setPaletteQuery("");
        const int before = l.paletteSearchCount();
        std::string typed;
        for (const char key : std::string_view("alpha t")) {
            typed += key;
            l.setPaletteQueryText(QString::fromStdString(typed));
        }
        test.act(l);
        EXPECT_EQ(l.paletteSearchCount(), before + 1);
        EXPECT_EQ(l.paletteResults(), expected);
        test.check(harness, expected, l);
        runEventLoop(20ms);
        EXPECT_EQ(l.paletteSearchCount(), before + 1);
    }
}

} // namespace
} // namespace zelkora::testing
