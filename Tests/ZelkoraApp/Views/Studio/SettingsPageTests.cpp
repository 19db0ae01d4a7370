// The settings page in the studio window: each control makes one controller call, the rate grid
// keeps a point under a German locale, the refresh button follows the running refresh, and the
// page renders in English and Turkish.
#include <clocale>
#include <functional>

#include <QFont>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"
#include "ZelkoraApp/ViewModels/Studio/SettingsModel.hpp"
#include "ZelkoraApp/Views/Studio/StudioViewSupport.hpp"
#include "ZelkoraApp/Views/Studio/StudioWindow.hpp"

namespace zelkora::testing {
namespace {

using namespace std::chrono_literals;

class SettingsPageTests : public ::testing::Test {
  protected:
    LaunchController& start() {
        LaunchController& controller = harness.start();
        controller.setSelectedTab(LaunchStudioTab::settings);
        studio = openStudio(harness);
        settings()->openAccessibilityPane = [this] {
            ++panesOpened;
            return paneProblem;
        };
        return controller;
    }
    QQuickItem* page() const { return studio->root()->property("page").value<QQuickItem*>(); }
    SettingsModel* settings() const { return page()->findChild<SettingsModel*>(QStringLiteral("settingsModel")); }
    QQuickItem* item(const char* name) const { return visibleItem(page(), QString::fromLatin1(name)); }
    QQuickItem* toggle(const char* row) const {
        const auto switches = itemsNamed(item(row), QStringLiteral("switch"));
        return switches.empty() ? nullptr : switches.front();
    }
    QStringList rates() const {
        QStringList texts;
        for (QQuickItem* text : itemsNamed(page(), QStringLiteral("rateText"))) {
            texts << text->property("text").toString();
        }
        return texts;
    }

    ControllerHarness harness;
    std::unique_ptr<StudioWindow> studio;
    int panesOpened = 0;
    QString paneProblem;
};

TEST_F(SettingsPageTests, EachToggleWritesItsFieldOnceAndTheFileKeepsIt) {
    LaunchController& controller = start();
    ASSERT_NE(page(), nullptr);
    struct Case {
        const char* row;
        std::function<bool(const LaunchConfig&)> field;
    };
    const std::vector<Case> cases{
        {"hotkeysToggle", [](const LaunchConfig& c) { return c.paletteHotkeyEnabled; }},
        {"suiteFirstToggle", [](const LaunchConfig& c) { return c.showSuiteFirst; }},
        {"expanderToggle", [](const LaunchConfig& c) { return c.expanderEnabled; }},
        {"autoRefreshToggle", [](const LaunchConfig& c) { return c.liveCurrencyRefreshEnabled; }},
    };
    for (const auto& c : cases) {
        const bool before = c.field(controller.config());
        const int requests = harness.rateRequests.load();
        NotificationCounter counter(controller);
        click(toggle(c.row));
        EXPECT_EQ(counter.count("configChanged"), 1) << c.row << ": " << counter.summary();
        EXPECT_EQ(c.field(controller.config()), !before) << c.row;
        EXPECT_EQ(c.field(harness.store().load().config), !before) << c.row << " is saved";
        EXPECT_EQ(toggle(c.row)->property("checked").toBool(), !before) << c.row;
        // Turning the automatic refresh on fetches nothing until the next start.
        EXPECT_EQ(harness.rateRequests.load(), requests) << c.row;
    }
    // The hot-key switch released both global keys.
    EXPECT_FALSE(controller.config().paletteHotkeyEnabled);
    EXPECT_TRUE(harness.hotkeys->grabbed.empty());
    click(toggle("hotkeysToggle"));
    EXPECT_EQ(harness.hotkeys->grabbed.size(), 2U);
}

TEST_F(SettingsPageTests, LaunchAtLoginThatTheSystemRefusesStaysOffWithAnError) {
    harness.loginItemFails = true;
    LaunchController& controller = start();
    click(toggle("launchAtLoginToggle"));
    EXPECT_FALSE(controller.launchAtLogin());
    EXPECT_FALSE(toggle("launchAtLoginToggle")->property("checked").toBool());
    EXPECT_TRUE(controller.toastIsError());
    EXPECT_THAT(controller.toastMessage().value_or(""), ::testing::HasSubstr("Launch at Login"));

    harness.loginItemFails = false;
    click(toggle("launchAtLoginToggle"));
    EXPECT_TRUE(harness.loginItem);
    EXPECT_TRUE(toggle("launchAtLoginToggle")->property("checked").toBool());
}

TEST_F(SettingsPageTests, RateGridKeepsAPointUnderAGermanLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE locale is needed";
    start();
    const QStringList shown = rates();
    std::setlocale(LC_ALL, previous.c_str());
    ASSERT_EQ(shown.size(), 7);
    EXPECT_EQ(shown[4], QStringLiteral("152.00 JPY"));
    for (const QString& rate : shown) {
        EXPECT_FALSE(rate.contains(QLatin1Char(','))) << rate.toStdString();
    }
    EXPECT_EQ(item("rateStatusBadge")->property("text").toString(), QStringLiteral("Offline Fallback Rates"));
}

TEST_F(SettingsPageTests, RefreshStartsOnceAndTheButtonFollowsIt) {
    harness.rateDelay = 300ms;
    // The silent refresh at start-up takes the first answer.
    harness.rateAnswers = {false, true};
    LaunchController& controller = start();
    QQuickItem* refresh = item("refreshRatesButton");
    ASSERT_NE(refresh, nullptr);
    click(refresh);
    EXPECT_TRUE(controller.isRefreshingCurrency());
    EXPECT_EQ(refresh->property("text").toString(), QString::fromUtf8("Refreshing…"));
    EXPECT_FALSE(refresh->isEnabled());
    click(refresh);
    ASSERT_TRUE(waitUntil([&] { return !controller.isRefreshingCurrency(); }));
    EXPECT_EQ(harness.rateRequests.load(), 2) << "the start-up refresh and one click";
    EXPECT_EQ(refresh->property("text").toString(), QStringLiteral("Refresh Live FX Rates"));
    EXPECT_EQ(item("rateStatusBadge")->property("text").toString(), QStringLiteral("Live Rates Loaded"));
    EXPECT_EQ(controller.toastMessage(), "Live currency rates updated");
    // The grid shows the store's table as it is now.
    ASSERT_EQ(rates().size(), 7);
    EXPECT_EQ(rates().front(), QStringLiteral("0.60 EUR"));
}

TEST_F(SettingsPageTests, SystemButtonsEachCallOnce) {
    LaunchController& controller = start();
    int scans = 0;
    QObject::connect(&controller, &LaunchController::isScanningAppsChanged,
                     [&] { scans += controller.isScanningApps() ? 1 : 0; });
    const auto opens = [&] {
        return std::count_if(harness.tools->requests.begin(), harness.tools->requests.end(), [](const auto& r) {
            return r.kind == zelk::platform::RecordingSystemTools::Request::Kind::open;
        });
    };
    click(item("dataFolderButton"));
    EXPECT_EQ(opens(), 1);
    EXPECT_EQ(harness.tools->requests.back().argv.front(), harness.dataFolder.string());
    click(item("rescanAppsButton"));
    EXPECT_EQ(scans, 1);
    click(item("accessibilityButton"));
    EXPECT_EQ(panesOpened, 1);
    EXPECT_FALSE(controller.toastMessage().has_value());
    // A desktop without a settings program says so.
    paneProblem = QStringLiteral("No settings program");
    click(item("accessibilityButton"));
    EXPECT_EQ(panesOpened, 2);
    EXPECT_EQ(controller.toastMessage(), "No settings program");
    EXPECT_TRUE(controller.toastIsError());
    ASSERT_TRUE(waitUntil([&] { return !controller.isScanningApps(); }));
}

TEST_F(SettingsPageTests, RendersInEnglishAndTurkishWithTheDesktopsChords) {
    LaunchController& controller = start();
    QStringList keys;
    for (QQuickItem* text : itemsNamed(page(), QStringLiteral("shortcutKeys"))) {
        keys << text->property("text").toString();
    }
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Alt+Space"), QStringLiteral("Ctrl+Alt+Space")}));
    saveScreenshot(*studio, QStringLiteral("SettingsPage-en"));

    // The language is a configuration field like the others: one change, saved.
    NotificationCounter counter(controller);
    settings()->setLanguage(QStringLiteral("tr"));
    EXPECT_EQ(counter.count("configChanged"), 1);
    EXPECT_EQ(harness.store().load().config.language, zelk::ZelkLanguage::tr);
    EXPECT_EQ(settings()->texts()["launchAtLogin"].toString(), QString::fromUtf8("Oturum Açılışında Zelkora'yı Başlat"));
    EXPECT_EQ(item("refreshRatesButton")->property("text").toString(), QString::fromUtf8("Canlı Kurları Güncelle"));
    EXPECT_EQ(item("rateStatusBadge")->property("text").toString(), QString::fromUtf8("Çevrimdışı Yedek Kurlar"));
    keys.clear();
    for (QQuickItem* text : itemsNamed(page(), QStringLiteral("shortcutKeys"))) {
        keys << text->property("text").toString();
    }
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Alt+Space"), QStringLiteral("Ctrl+Alt+Space")}));
    EXPECT_EQ(rates().size(), 7);
    saveScreenshot(*studio, QStringLiteral("SettingsPage-tr"));
}

// A chord another program holds is struck through in its tile, which says so, and so is the
// Palette button's; the chord that was had stays as it is.
TEST_F(SettingsPageTests, AChordThatIsNotHeldIsMarkedInEveryPlaceThatShowsIt) {
    harness.hotkeys->taken = {zelk::platform::HotkeyChord{49, 0x800}};
    start();
    const auto struck = [](QQuickItem* text) { return text->property("font").value<QFont>().strikeOut(); };
    const auto keys = itemsNamed(page(), QStringLiteral("shortcutKeys"));
    ASSERT_EQ(keys.size(), 2U);
    EXPECT_TRUE(struck(keys[0])) << "Alt+Space";
    EXPECT_FALSE(struck(keys[1])) << "Ctrl+Alt+Space";
    EXPECT_TRUE(struck(visibleItem(studio->root(), QStringLiteral("paletteButtonKeys"))));
    bool saysSo = false;
    std::function<void(QQuickItem*)> find = [&](QQuickItem* at) {
        saysSo = saysSo || at->property("text").toString().startsWith(QStringLiteral("Not active, another program holds it"));
        for (QQuickItem* child : at->childItems()) {
            find(child);
        }
    };
    find(item("paletteShortcutTile"));
    EXPECT_TRUE(saysSo) << "the tile says the chord is not active";
    saveScreenshot(*studio, QStringLiteral("SettingsPage-hotkey-not-active-en"));
}

} // namespace
} // namespace zelkora::testing
