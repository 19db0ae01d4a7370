// The suite hub page in the studio window: what it shows of the controller, what each control
// calls (once per click), the filter typed into it, and its rendering in English and Turkish.
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/ViewModels/Studio/SuiteHubLiveBarModel.hpp"
#include "ZelkoraApp/ViewModels/Studio/SuiteHubModel.hpp"
#include "ZelkoraApp/Views/Studio/StudioViewSupport.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;

class SuiteHubPageTests : public ::testing::Test {
  protected:
    void SetUp() override {
        // Names starting with "Zelk" are the family's apps.
        harness.addDesktopApp("com.halvero.zelkvito", "ZelkVito");
        harness.addDesktopApp("com.halvero.zelkturi", "ZelkTuri");
        for (int i = 0; i < 30; ++i) {
            const std::string number = (i < 10 ? "0" : "") + std::to_string(i);
            harness.addDesktopApp("org.example.tool" + number, "Tool " + number);
        }
        harness.running = {"com.halvero.zelkturi"};
        harness.environment.revealInFileBrowser = [this](const std::string& path) {
            revealed.push_back(path);
            return true;
        };
    }

    LaunchController& start() {
        LaunchController& controller = harness.start();
        controller.refreshRunningApps();
        studio = openStudio(harness);
        return controller;
    }
    QQuickItem* page() const { return studio->root()->property("page").value<QQuickItem*>(); }
    // The screenshot scene is wide enough for the cards' own layout to hold each tagline on its one
    // line: four columns of 310, which leave 212 beside the icon, the spacing and the spacer.
    void widenForScreenshot() {
        studio->view().resize(1320, studio->view().height());
        runEventLoop(30ms);
        for (QQuickItem* tagline : itemsNamed(page(), QStringLiteral("suiteAppTagline"))) {
            EXPECT_GE(tagline->width(), 212.0 - 0.5);
        }
    }
    SuiteHubModel* hub() const { return page()->findChild<SuiteHubModel*>(QStringLiteral("suiteHubModel")); }
    QQuickItem* item(const char* name) const { return visibleItem(page(), QString::fromLatin1(name)); }
    std::vector<QQuickItem*> visibleItems(const char* name) const {
        std::vector<QQuickItem*> shown;
        for (QQuickItem* found : itemsNamed(page(), QString::fromLatin1(name))) {
            if (found->isVisible()) {
                shown.push_back(found);
            }
        }
        return shown;
    }
    void type(const QString& text) {
        click(item("filterInput"));
        for (const QChar ch : text) {
            QTest::keyClick(&studio->view(), ch.toLatin1());
        }
    }
    std::int64_t uses(const std::string& key) const {
        const auto& table = harness.controller->frecency();
        const auto found = table.find(key);
        return found == table.end() ? 0 : found->second.count;
    }

    ControllerHarness harness;
    std::vector<std::string> revealed;
    std::unique_ptr<StudioWindow> studio;
};

TEST_F(SuiteHubPageTests, ShowsTheSuiteWithItsRunningStateAndTheSummary) {
    LaunchController& controller = start();
    ASSERT_NE(page(), nullptr);
    ASSERT_NE(hub(), nullptr);
    const auto cards = visibleItems("suiteAppCard");
    ASSERT_EQ(cards.size(), 2U);
    // The summary counts the suite, its running app and every indexed app.
    const auto values = itemsNamed(page(), QStringLiteral("statValue"));
    ASSERT_EQ(values.size(), 4U);
    EXPECT_EQ(values[0]->property("text").toString(), QStringLiteral("2"));
    EXPECT_EQ(values[1]->property("text").toString(), QStringLiteral("32"));
    const auto subtitles = itemsNamed(page(), QStringLiteral("statSubtitle"));
    EXPECT_EQ(subtitles[0]->property("text").toString(), QStringLiteral("1 running now"));
    QStringList statuses;
    for (QQuickItem* status : itemsNamed(page(), QStringLiteral("suiteAppStatus"))) {
        statuses << status->property("text").toString();
    }
    statuses.sort();
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Ready"), QStringLiteral("Running")}));
    EXPECT_EQ(item("hotkeyText")->property("text").toString(), QStringLiteral("Hotkey: Ctrl+Alt+Space"));
    EXPECT_EQ(item("macAppsHeader")->property("text").toString(), QStringLiteral("Indexed Applications (30)"));
    // The grid stays closed until asked for.
    EXPECT_TRUE(visibleItems("macAppTile").empty());

    // A snippet switched off lowers the active-trigger count at once.
    const auto enabled = std::count_if(controller.snippets().begin(), controller.snippets().end(),
                                       [](const auto& s) { return s.isEnabled; });
    controller.toggleSnippetEnabled(controller.snippets().front().id);
    const auto updated = itemsNamed(page(), QStringLiteral("statSubtitle"));
    ASSERT_EQ(updated.size(), 4U);
    EXPECT_EQ(updated[2]->property("text").toString(), QStringLiteral("%1 active triggers").arg(enabled - 1));
    widenForScreenshot();
    saveScreenshot(*studio, QStringLiteral("SuiteHubPage-en"));
}

TEST_F(SuiteHubPageTests, EachButtonMakesExactlyOneCall) {
    LaunchController& controller = start();
    const auto launches = [&] { return harness.launched.size(); };

    click(item("launchAppButton"));
    EXPECT_EQ(launches(), 1U);
    click(item("revealAppButton"));
    EXPECT_EQ(revealed.size(), 1U);

    click(item("gridToggleButton"));
    EXPECT_TRUE(hub()->showAllMacApps());
    EXPECT_EQ(visibleItems("macAppTile").size(), 24U) << "the toggle shows the first 24";
    EXPECT_EQ(item("gridToggleButton")->property("text").toString(), QStringLiteral("Hide Grid"));
    runEventLoop(20ms);
    click(item("playAppButton"));
    EXPECT_EQ(launches(), 2U);
    EXPECT_EQ(harness.launched.back(), harness.appsFolder.string() + "/org.example.tool00.desktop");

    click(item("revealWorkspaceButton"));
    EXPECT_EQ(uses("cmd:revealQuorraWorkspace"), 1);
    ASSERT_TRUE(waitUntil([&] { return controller.toastMessage().has_value(); }));

    // The live bar: the memory summary is always there, and the suite's featured commands.
    auto* bar = page()->findChild<SuiteHubLiveBarModel*>(QStringLiteral("liveBarModel"));
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    const QVariantList actions = bar->actions();
    ASSERT_FALSE(actions.isEmpty()) << "ZelkVito's featured commands";
    const auto tiles = visibleItems("commandTile");
    ASSERT_EQ(tiles.size(), static_cast<std::size_t>(actions.size()));
    click(tiles.front());
    EXPECT_EQ(uses(actions.front().toMap()["id"].toString().toStdString()), 1);
}

TEST_F(SuiteHubPageTests, TypingFiltersAtOnceAndLeavingThePageForgetsIt) {
    LaunchController& controller = start();
    type(QStringLiteral("tool 1"));
    EXPECT_EQ(hub()->filterText(), QStringLiteral("tool 1"));
    // No suite app matches: the empty state; the grid opened by itself and ranks the matches.
    EXPECT_TRUE(visibleItems("suiteAppCard").empty());
    EXPECT_NE(item("suiteEmptyState"), nullptr);
    const auto tiles = visibleItems("macAppTile");
    ASSERT_FALSE(tiles.empty());
    EXPECT_LE(tiles.size(), 24U);
    EXPECT_FALSE(hub()->showAllMacApps());
    EXPECT_EQ(itemsNamed(tiles.front(), QStringLiteral("macAppName")).front()->property("text").toString(),
              QStringLiteral("Tool 10"));

    // Only spaces: everything listed, grid closed, the clear button still there.
    click(item("clearFilterButton"));
    EXPECT_TRUE(hub()->filterText().isEmpty());
    type(QStringLiteral("   "));
    EXPECT_EQ(visibleItems("suiteAppCard").size(), 2U);
    EXPECT_TRUE(visibleItems("macAppTile").empty());
    EXPECT_NE(item("clearFilterButton"), nullptr);

    type(QStringLiteral("zelk"));
    controller.setSelectedTab(LaunchStudioTab::settings);
    controller.setSelectedTab(LaunchStudioTab::suiteHub);
    ASSERT_NE(hub(), nullptr);
    EXPECT_TRUE(hub()->filterText().isEmpty());
    EXPECT_TRUE(item("filterInput")->property("text").toString().isEmpty());
    EXPECT_EQ(visibleItems("suiteAppCard").size(), 2U);
}

TEST_F(SuiteHubPageTests, RendersInTurkish) {
    LaunchController& controller = start();
    controller.setLanguageCode(QStringLiteral("tr"));
    EXPECT_EQ(item("hotkeyText")->property("text").toString(), QString::fromUtf8("Kısayol: Ctrl+Alt+Space"));
    EXPECT_EQ(item("macAppsHeader")->property("text").toString(),
              QString::fromUtf8("İndekslenmiş Uygulamalar (30)"));
    QStringList statuses;
    for (QQuickItem* status : itemsNamed(page(), QStringLiteral("suiteAppStatus"))) {
        statuses << status->property("text").toString();
    }
    statuses.sort();
    EXPECT_EQ(statuses, (QStringList{QString::fromUtf8("Hazır"), QString::fromUtf8("Çalışıyor")}));
    click(item("gridToggleButton"));
    EXPECT_EQ(item("gridToggleButton")->property("text").toString(), QStringLiteral("Gizle"));
    // The toggle eases the grid in.
    const auto grids = itemsNamed(page(), QStringLiteral("macGrid"));
    ASSERT_EQ(grids.size(), 1U);
    QQuickItem* grid = grids.front();
    EXPECT_TRUE(grid->isVisible());
    EXPECT_TRUE(waitUntil([&] { return grid->opacity() == 1.0; }));
    widenForScreenshot();
    saveScreenshot(*studio, QStringLiteral("SuiteHubPage-tr"));
}

} // namespace
} // namespace zelkora::testing
