#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"
#include "Zelkbase/Cloud/Credits/ZelkDistributionChannel.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/Support/CreditsViewHarness.hpp"

namespace zelk::ui {
namespace {

using testing::click;
using testing::CreditsViewHarness;
using testing::findItem;
using testing::isShown;
using testing::processEventsUntil;
using testing::QmlScene;

// A dark ground like the popover's, so the glass views read as they do in an app.
QString hosted(const QString& body, int width, int height) {
    return QStringLiteral(R"(
import QtQuick
import Zelk.UI
Rectangle {
    id: host
    property CreditsAccount account
    width: %1; height: %2
    color: Qt.rgba(18 / 255, 21 / 255, 40 / 255, 1)
    %3
}
)")
        .arg(width)
        .arg(height)
        .arg(body);
}

// Types ASCII text into the focused item, one key press at a time.
void typeText(QmlScene& scene, const char* text) {
    for (const char* c = text; *c != '\0'; ++c) {
        QTest::keyClick(&scene.view(), *c);
    }
}

std::string textOf(QmlScene& scene, const char* name) {
    auto* item = findItem(scene, QString::fromLatin1(name));
    return item ? item->property("text").toString().toStdString() : "<missing " + std::string(name) + ">";
}

// The current app of the test program carries caps of 25 a day and 7.5 a month; the account
// has 12,340,000 micros at 10,000 micros a credit and one warning.
const std::string budgetProfile = R"({"email":"ada@example.com","available_micros":12340000,
  "credit_unit_micros":10000,"held_micros":20000,
  "current_app_budget":{"app":"ZelkVito","daily_limit_credits":25,"monthly_limit_credits":7.5,
    "spent_today_credits":22.5,"spent_month_credits":3,"near_limit":true,"exceeded":false,
    "low_balance_threshold_credits":40},
  "budget_warnings":[{"kind":"cap","severity":"warning","app":"ZelkVito",
    "message":"ZelkVito has used 90% of today's cap."}]})";

class CreditsViews : public ::testing::Test {
  protected:
    void SetUp() override {
        ZelkLanguage::setCurrent(ZelkLanguage::en);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        ZelkLanguage::setCurrent(ZelkLanguage::en);
        QCoreApplication::processEvents();
    }
    CreditsViewHarness harness;
};

TEST_F(CreditsViews, BudgetSummaryShowsRowsBadgeAndWarningsInBothLanguages) {
    ASSERT_TRUE(harness.signIn(budgetProfile));
    for (const char* language : {"en", "tr"}) {
        auto scene = harness.show(hosted(QStringLiteral(R"(
            ZelkAppBudgetSummaryBlock { objectName: "block"; x: 14; y: 14; width: 324
                account: host.account; language: "%1" })")
                                             .arg(QLatin1String(language)),
                                         352, 190),
                                  QSize(352, 190));
        ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
        const bool tr = QLatin1String(language) == QLatin1String("tr");
        EXPECT_EQ(textOf(*scene, "budgetSummaryTitle"), tr ? "ZelkVito Harcaması" : "ZelkVito Spending");
        const auto rows = testing::findItems(*scene, QStringLiteral("budgetRowAmount"));
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(rows[0]->property("text").toString().toStdString(), tr ? "22,5 / 25 kr (90%)" : "22.5 / 25 cr (90%)");
        EXPECT_EQ(rows[1]->property("text").toString().toStdString(), tr ? "3 / 7,5 kr (40%)" : "3 / 7.5 cr (40%)");
        EXPECT_TRUE(isShown(findItem(*scene, "budgetSummaryBadge")));
        EXPECT_FALSE(isShown(findItem(*scene, "budgetSummaryEmpty")));
        EXPECT_EQ(testing::findItems(*scene, QStringLiteral("budgetWarning")).size(), 1);
        scene->saveScreenshot(QStringLiteral("credits-budget-summary-%1").arg(QLatin1String(language)));
    }
}

TEST_F(CreditsViews, BudgetEditorSendsOneRequestPerSaveWithTheTwoCapsAndNoThreshold) {
    ASSERT_TRUE(harness.signIn(budgetProfile));
    harness.gateway().reply("PUT", "/v1/app-budgets", {200, "{}"});
    auto scene = harness.show(hosted(R"(
        ZelkAppBudgetEditorBlock { objectName: "editor"; x: 14; y: 14; width: 324
            account: host.account; language: "en" })",
                                     352, 250),
                              QSize(352, 250));
    ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
    EXPECT_FALSE(isShown(findItem(*scene, "budgetEditorPanel")));
    click(*scene, findItem(*scene, "budgetEditorHeader"));
    ASSERT_TRUE(isShown(findItem(*scene, "budgetEditorPanel")));
    EXPECT_EQ(textOf(*scene, "dailyField"), "25");
    EXPECT_EQ(textOf(*scene, "monthlyField"), "7.50");
    // Two fields only: the account's alert threshold is neither shown nor copied into the app's caps.
    EXPECT_EQ(findItem(*scene, "lowBalanceField"), nullptr);
    EXPECT_TRUE(isShown(findItem(*scene, "clearCapsButton")));
    scene->saveScreenshot(QStringLiteral("credits-budget-editor-en"));

    // Invalid input: the message, nothing sent.
    auto* daily = findItem(*scene, "dailyField");
    daily->forceActiveFocus();
    QTest::keyClick(&scene->view(), Qt::Key_A, Qt::ControlModifier);
    typeText(*scene, "-5");
    EXPECT_EQ(scene->root()->findChild<QObject*>(QStringLiteral("editor"))->property("uiState").value<QObject*>()
                  ->property("dailyLimitText").toString().toStdString(), "-5");
    click(*scene, findItem(*scene, "saveCapsButton"));
    EXPECT_EQ(textOf(*scene, "budgetEditorMessage"), "Enter valid non-negative numbers (or leave blank for unlimited).");
    QTest::qWait(50);
    EXPECT_EQ(harness.requests("PUT", "/v1/app-budgets"), 0u);

    // A decimal comma; one click is one request, with no threshold. The gateway holds its answer
    // so the busy state can be seen.
    std::promise<void> release;
    auto released = release.get_future().share();
    harness.gateway().handle("PUT", "/v1/app-budgets", [released](const auto&) {
        released.wait_for(std::chrono::seconds(10));
        return zelk::testing::GatewayFake::Reply(200, "{}");
    });
    daily->forceActiveFocus();
    QTest::keyClick(&scene->view(), Qt::Key_A, Qt::ControlModifier);
    typeText(*scene, "12,5");
    click(*scene, findItem(*scene, "saveCapsButton"));
    ASSERT_TRUE(processEventsUntil([&] { return !findItem(*scene, "saveCapsButton")->isEnabled(); }));
    EXPECT_TRUE(isShown(findItem(*scene, "saveCapsSpinner")));
    EXPECT_FALSE(findItem(*scene, "clearCapsButton")->isEnabled());
    click(*scene, findItem(*scene, "saveCapsButton"));
    release.set_value();
    ASSERT_TRUE(processEventsUntil([&] { return textOf(*scene, "budgetEditorMessage") == "App limits updated."; }))
        << harness.account().lastError().toStdString();
    const auto puts = harness.requestsTo("PUT", "/v1/app-budgets");
    ASSERT_EQ(puts.size(), 1u);
    const auto parsed = json::parse(puts[0].body);
    ASSERT_TRUE(parsed.has_value());
    const auto& body = *parsed;
    EXPECT_EQ(body["app"], "ZelkVito");
    EXPECT_DOUBLE_EQ(body["daily_limit_credits"].get<double>(), 12.5);
    EXPECT_DOUBLE_EQ(body["monthly_limit_credits"].get<double>(), 7.5);
    EXPECT_FALSE(body.contains("low_balance_threshold_credits"));
    EXPECT_TRUE(findItem(*scene, "saveCapsButton")->isEnabled());

    harness.gateway().reply("DELETE", "/v1/app-budgets/ZelkVito", {200, "{}"});
    click(*scene, findItem(*scene, "clearCapsButton"));
    ASSERT_TRUE(processEventsUntil([&] { return textOf(*scene, "budgetEditorMessage") == "Caps removed."; }));
    EXPECT_EQ(harness.requests("DELETE", "/v1/app-budgets/ZelkVito"), 1u);
    EXPECT_EQ(textOf(*scene, "dailyField"), "");
    EXPECT_EQ(textOf(*scene, "monthlyField"), "");
}

TEST_F(CreditsViews, BudgetEditorInTurkishAndWithoutCaps) {
    ASSERT_TRUE(harness.signIn(R"({"available_micros":1000})"));
    auto scene = harness.show(hosted(R"(
        ZelkAppBudgetEditorBlock { objectName: "editor"; x: 14; y: 14; width: 324
            account: host.account; language: "tr" })",
                                     352, 250),
                              QSize(352, 250));
    ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
    click(*scene, findItem(*scene, "budgetEditorHeader"));
    EXPECT_EQ(textOf(*scene, "dailyField"), "");
    EXPECT_EQ(findItem(*scene, "dailyField")->property("placeholderText").toString().toStdString(), "Limitsiz");
    EXPECT_EQ(textOf(*scene, "saveCapsButton"), "Limitleri Kaydet");
    EXPECT_FALSE(isShown(findItem(*scene, "clearCapsButton")));
    scene->saveScreenshot(QStringLiteral("credits-budget-editor-tr"));
}

TEST_F(CreditsViews, EachShowingOfThePillRefreshesStaleData) {
    auto scene = harness.show(hosted(R"(
        ZelkCreditsHeaderPill { objectName: "pill"; x: 14; y: 10; account: host.account })",
                                     380, 44),
                              QSize(380, 44));
    ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return harness.store().state().lastSyncedAt.has_value(); }));
    auto* pill = findItem(*scene, "pill");
    pill->setVisible(false);
    // A sibling app signs in meanwhile: a saved token disagreeing with the signed-out state is stale.
    harness.gateway().reply("GET", "/v1/me", {200, R"({"available_micros":0,"credit_unit_micros":1000})"});
    ASSERT_TRUE(harness.manager().saveToken("hlv_sibling-token"));
    QTest::qWait(50);
    EXPECT_EQ(harness.requests("GET", "/v1/me"), 0U) << "a hidden pill asks for nothing";
    pill->setVisible(true);
    EXPECT_TRUE(processEventsUntil([&] { return harness.requests("GET", "/v1/me") == 1; }))
        << "showing the pill again refreshes the stale data";
    EXPECT_TRUE(processEventsUntil([&] { return textOf(*scene, "pillLabel") == "0 cr"; }));
}

TEST_F(CreditsViews, PillFollowsTheAccountAndTheInterfaceLanguage) {
    auto scene = harness.show(hosted(R"(
        ZelkCreditsHeaderPill { objectName: "pill"; x: 14; y: 10; account: host.account })",
                                     380, 44),
                              QSize(380, 44));
    ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
    // Showing the pill asks once for a refresh of stale data; the store had never synced.
    ASSERT_TRUE(processEventsUntil([&] { return harness.store().state().lastSyncedAt.has_value(); }));
    EXPECT_EQ(textOf(*scene, "pillLabel"), "Credits");
    EXPECT_FALSE(isShown(findItem(*scene, "pillWarning")));
    scene->saveScreenshot(QStringLiteral("credits-pill-signed-out-en"));
    ZelkLanguage::setCurrent(ZelkLanguage::tr);
    ASSERT_TRUE(processEventsUntil([&] { return textOf(*scene, "pillLabel") == "Kredi"; }));
    scene->saveScreenshot(QStringLiteral("credits-pill-signed-out-tr"));

    ASSERT_TRUE(harness.signIn(R"({"available_micros":0,"credit_unit_micros":1000,"email":"ada@example.com"})"));
    ASSERT_TRUE(processEventsUntil([&] { return textOf(*scene, "pillLabel") == "0 kr"; }));
    EXPECT_TRUE(isShown(findItem(*scene, "pillWarning")));
    scene->saveScreenshot(QStringLiteral("credits-pill-critical-tr"));
    ZelkLanguage::setCurrent(ZelkLanguage::en);
    ASSERT_TRUE(processEventsUntil([&] { return textOf(*scene, "pillLabel") == "0 cr"; }));
    scene->saveScreenshot(QStringLiteral("credits-pill-critical-en"));

    // One click opens the wallet and asks the store for nothing.
    auto* pill = findItem(*scene, "pill");
    auto* state = pill->property("uiState").value<QObject*>();
    const auto asked = harness.gateway().requests().size();
    click(*scene, findItem(*scene, "pillArea"));
    EXPECT_TRUE(state->property("isPopoverPresented").toBool());
    click(*scene, findItem(*scene, "pillArea"));
    EXPECT_FALSE(state->property("isPopoverPresented").toBool());
    QTest::qWait(50);
    EXPECT_EQ(harness.gateway().requests().size(), asked);

    // Opened, the wallet hangs below the pill in the language of the moment.
    scene->view().resize(380, 420);
    click(*scene, findItem(*scene, "pillArea"));
    ASSERT_TRUE(processEventsUntil([&] { return isShown(findItem(*scene, "walletNotConnected")) ||
                                                isShown(findItem(*scene, "walletConnected")); }));
    scene->saveScreenshot(QStringLiteral("credits-pill-popover-en"));
}

TEST_F(CreditsViews, PillTooltipShowsServerTextAsTypedAndFetchesNothing) {
    // Row by row: plain server text, and server text with markup naming an image on a loopback
    // fake. Both are shown exactly as typed; the fake never hears of the image.
    testing::GatewayFake images;
    const std::string markup = "<img src=\"" + images.base() + "/tracker.png\"> <b>Cap</b> &amp; more";
    for (const std::string& message : {std::string("Cap almost reached."), markup}) {
        SCOPED_TRACE(message);
        const json::Value profile = {{"email", "ada@example.com"},
                                     {"available_micros", 5000000},
                                     {"credit_unit_micros", 1000},
                                     {"budget_warnings", json::Value::array({{{"kind", "cap"},
                                                                              {"severity", "warning"},
                                                                              {"app", "ZelkVito"},
                                                                              {"message", message}}})}};
        ASSERT_TRUE(harness.signIn(json::write(profile, json::Style::compactOrdered)));
        auto scene = harness.show(hosted(R"(
            ZelkCreditsHeaderPill { objectName: "pill"; x: 14; y: 10; account: host.account })",
                                         380, 120),
                                  QSize(380, 120));
        ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
        auto* area = findItem(*scene, "pillArea");
        ASSERT_TRUE(area);
        QTest::mouseMove(&scene->view(), area->mapToScene(QPointF(area->width() / 2, area->height() / 2)).toPoint());
        auto* tip = scene->root()->findChild<QObject*>(QStringLiteral("pillTooltip"));
        ASSERT_TRUE(tip);
        ASSERT_TRUE(processEventsUntil([&] { return tip->property("opened").toBool(); }));
        auto* text = tip->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(text);
        const std::string expected = "5,000 cr · ada@example.com — " + message;
        EXPECT_EQ(text->property("text").toString().toStdString(), expected);
        EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText);
        scene->saveScreenshot(QStringLiteral("credits-pill-tooltip-%1").arg(message == markup ? "markup" : "plain"));
        QTest::qWait(300);
        EXPECT_TRUE(images.requests().empty()) << "an address in server text was fetched";
        QTest::mouseMove(&scene->view(), QPoint(370, 110));
    }
}

TEST_F(CreditsViews, WalletActionsAreOneStoreCallEach) {
    ASSERT_TRUE(harness.signIn(budgetProfile));
    auto scene = harness.show(hosted(R"(
        Flickable { anchors.fill: parent; contentHeight: wallet.height
            ZelkCreditsWalletPopover { id: wallet; objectName: "wallet"; account: host.account } })",
                                     352, 640),
                              QSize(352, 640));
    ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
    EXPECT_TRUE(isShown(findItem(*scene, "walletConnected")));
    EXPECT_EQ(textOf(*scene, "walletBalance"), "1,234 cr");
    EXPECT_EQ(textOf(*scene, "walletDollars"), "≈ $12.34");
    EXPECT_EQ(textOf(*scene, "walletHeld"), "· Held: 2");
    scene->saveScreenshot(QStringLiteral("credits-wallet-signed-in-en"));

    click(*scene, findItem(*scene, "walletTopUp"));
    click(*scene, findItem(*scene, "walletManage"));
    EXPECT_EQ(harness.openedURLs(), (std::vector<std::string>{"https://hesap.halvero.com/en/credits",
                                                               "https://hesap.halvero.com/en/usage"}));

    const auto before = harness.requests("GET", "/v1/me");
    click(*scene, findItem(*scene, "walletRefresh"));
    ASSERT_TRUE(processEventsUntil([&] { return harness.requests("GET", "/v1/me") > before && !harness.account().isRefreshing(); }));
    QTest::qWait(50);
    EXPECT_EQ(harness.requests("GET", "/v1/me"), before + 1);

    harness.gateway().reply("POST", "/v1/logout", {200, "{}"});
    click(*scene, findItem(*scene, "walletSignOut"));
    ASSERT_TRUE(processEventsUntil([&] { return isShown(findItem(*scene, "walletNotConnected")); }));
    EXPECT_EQ(harness.requests("POST", "/v1/logout"), 1u);
    EXPECT_TRUE(isShown(findItem(*scene, "walletPortalLinks")));
}

TEST_F(CreditsViews, WalletOpensAServerNamedPortalOnlyOverHttps) {
    ASSERT_TRUE(harness.signIn(R"({"available_micros":1000,"portal_url":"http://portal.example"})"));
    auto scene = harness.show(hosted(R"(
        ZelkCreditsWalletPopover { objectName: "wallet"; account: host.account })",
                                     352, 520),
                              QSize(352, 520));
    ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
    click(*scene, findItem(*scene, "walletTopUp"));
    click(*scene, findItem(*scene, "walletManage"));
    EXPECT_TRUE(harness.openedURLs().empty());
    ASSERT_TRUE(harness.signIn(R"({"available_micros":1000,"portal_url":"https://portal.example/"})"));
    click(*scene, findItem(*scene, "walletTopUp"));
    EXPECT_EQ(harness.openedURLs(), std::vector<std::string>{"https://portal.example/en/credits"});
}

TEST_F(CreditsViews, WalletInTurkishAndInTheStoreChannel) {
    ASSERT_TRUE(harness.signIn(budgetProfile));
    ZelkLanguage::setCurrent(ZelkLanguage::tr);
    auto scene = harness.show(hosted(R"(
        ZelkCreditsWalletPopover { objectName: "wallet"; account: host.account })",
                                     352, 640),
                              QSize(352, 640));
    ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
    EXPECT_EQ(textOf(*scene, "walletBalance"), "1.234 kr");
    EXPECT_EQ(textOf(*scene, "walletTopUp"), "Kredi Yükle ↗");
    scene->saveScreenshot(QStringLiteral("credits-wallet-signed-in-tr"));

    // The store channel: no way to the portal's pages, in either form.
    ZelkDistributionChannel::setRuntimeOverride(ZelkDistributionChannel::appStore);
    ASSERT_TRUE(harness.refresh());
    EXPECT_FALSE(isShown(findItem(*scene, "walletTopUp")));
    EXPECT_FALSE(isShown(findItem(*scene, "walletManage")));
    EXPECT_TRUE(isShown(findItem(*scene, "walletRefresh")));
    harness.account().openTopUpPageIn(QStringLiteral("tr"));
    harness.account().openTopUpPage();
    EXPECT_TRUE(harness.openedURLs().empty());
    scene->saveScreenshot(QStringLiteral("credits-wallet-store-channel-tr"));

    harness.gateway().reply("GET", "/v1/me", {401, ""});
    ASSERT_TRUE(harness.refresh());
    ASSERT_TRUE(processEventsUntil([&] { return isShown(findItem(*scene, "walletNotConnected")); }));
    EXPECT_FALSE(isShown(findItem(*scene, "walletPortalLinks")));
    EXPECT_TRUE(isShown(findItem(*scene, "walletError")));
    scene->saveScreenshot(QStringLiteral("credits-wallet-signed-out-store-channel-tr"));
}

TEST_F(CreditsViews, WalletSignedOutInEnglish) {
    auto scene = harness.show(hosted(R"(
        ZelkCreditsWalletPopover { objectName: "wallet"; account: host.account })",
                                     352, 330),
                              QSize(352, 330));
    ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
    ASSERT_TRUE(processEventsUntil([&] { return harness.store().state().lastSyncedAt.has_value(); }));
    EXPECT_TRUE(isShown(findItem(*scene, "walletNotConnected")));
    EXPECT_TRUE(isShown(findItem(*scene, "walletPortalLinks")));
    EXPECT_FALSE(isShown(findItem(*scene, "walletError")));
    scene->saveScreenshot(QStringLiteral("credits-wallet-signed-out-en"));
}

TEST_F(CreditsViews, SignInBlockConnectionCodeAndDeviceCode) {
    auto scene = harness.show(hosted(R"(
        ZelkCreditsAuthBlock { objectName: "auth"; x: 14; y: 14; width: 324; account: host.account
            language: "en"; accentColor: ZelkGlassTokens.accentViolet })",
                                     352, 220),
                              QSize(352, 220));
    ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
    EXPECT_TRUE(isShown(findItem(*scene, "browserSignInButton")));
    EXPECT_FALSE(isShown(findItem(*scene, "otherOptions")));
    click(*scene, findItem(*scene, "otherOptionsRow"));
    ASSERT_TRUE(isShown(findItem(*scene, "otherOptions")));
    click(*scene, findItem(*scene, "connectionCodeButton"));
    ASSERT_TRUE(isShown(findItem(*scene, "manualTokenRow")));
    EXPECT_EQ(findItem(*scene, "manualTokenField")->property("placeholderText").toString().toStdString(),
              "Paste hesap.halvero.com connection code (hlv_…)…");
    auto* save = findItem(*scene, "saveTokenButton");
    EXPECT_FALSE(save->isEnabled());
    findItem(*scene, "manualTokenField")->forceActiveFocus();
    typeText(*scene, "   ");
    EXPECT_FALSE(save->isEnabled());
    typeText(*scene, "hlv_pasted ");
    EXPECT_TRUE(save->isEnabled());
    scene->saveScreenshot(QStringLiteral("credits-sign-in-connection-code-en"));

    harness.gateway().reply("GET", "/v1/me", {200, R"({"available_micros":1000})"});
    click(*scene, save);
    // Signed in, and the save's own completion (which comes after the store's news) has folded
    // the sign-in options away.
    const auto optionsFolded = [&] {
        const auto* state = findItem(*scene, "auth")->property("uiState").value<QObject*>();
        return state != nullptr && !state->property("showOtherOptions").toBool();
    };
    ASSERT_TRUE(processEventsUntil([&] { return isShown(findItem(*scene, "switchAccountRow")) && optionsFolded(); }));
    EXPECT_EQ(harness.requests("GET", "/v1/me"), 1u);
    EXPECT_EQ(harness.manager().savedToken(), "hlv_pasted");
    EXPECT_FALSE(isShown(findItem(*scene, "authButtons")));
    click(*scene, findItem(*scene, "switchAccountRow"));
    ASSERT_TRUE(isShown(findItem(*scene, "authButtons")));
    EXPECT_FALSE(isShown(findItem(*scene, "otherOptions")));

    // A device sign-in: one request for a code, the code shown, copied, its https page opened.
    harness.gateway().reply("POST", "/v1/device/code",
                            {200, R"({"device_code":"dev","user_code":"WXYZ-1234",)"
                                  R"("verification_uri":"https://hesap.halvero.com/device",)"
                                  R"("verification_uri_complete":"http://hesap.halvero.com/device?c=1",)"
                                  R"("expires_in":600,"interval":60})"});
    harness.gateway().reply("POST", "/v1/device/token", {400, R"({"error":"authorization_pending"})"});
    click(*scene, findItem(*scene, "otherOptionsRow"));
    click(*scene, findItem(*scene, "deviceCodeButton"));
    ASSERT_TRUE(processEventsUntil([&] { return isShown(findItem(*scene, "deviceCodeRow")); }));
    EXPECT_EQ(harness.requests("POST", "/v1/device/code"), 1u);
    EXPECT_EQ(textOf(*scene, "userCode"), "WXYZ-1234");
    EXPECT_FALSE(findItem(*scene, "deviceCodeButton")->isEnabled());
    EXPECT_FALSE(isShown(findItem(*scene, "openBrowserButton")));
    click(*scene, findItem(*scene, "copyCodeButton"));
    EXPECT_EQ(textOf(*scene, "copyCodeButton"), "Copied");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "WXYZ-1234");
    const auto openedBefore = harness.openedURLs().size();
    click(*scene, findItem(*scene, "openDevicePageButton"));
    const auto opened = harness.openedURLs();
    ASSERT_EQ(opened.size(), openedBefore + 1);
    EXPECT_EQ(opened.back(), "https://hesap.halvero.com/device");
    scene->saveScreenshot(QStringLiteral("credits-sign-in-device-code-en"));
    click(*scene, findItem(*scene, "cancelSignInButton"));
    ASSERT_TRUE(processEventsUntil([&] { return !isShown(findItem(*scene, "deviceCodeRow")); }));
}

TEST_F(CreditsViews, SignInBlockInTurkish) {
    auto scene = harness.show(hosted(R"(
        ZelkCreditsAuthBlock { objectName: "auth"; x: 14; y: 14; width: 532; account: host.account
            language: "tr" })",
                                     560, 200),
                              QSize(560, 200));
    ASSERT_TRUE(scene->isReady()) << scene->errors().toStdString();
    click(*scene, findItem(*scene, "otherOptionsRow"));
    click(*scene, findItem(*scene, "connectionCodeButton"));
    EXPECT_EQ(textOf(*scene, "browserSignInButton"), "Tarayıcı Üzerinden Giriş Yap ↗");
    EXPECT_EQ(textOf(*scene, "deviceCodeButton"), "Cihaz Koduyla Bağlan");
    EXPECT_EQ(textOf(*scene, "connectionCodeButton"), "Bağlantı Kodu Gir");
    EXPECT_EQ(textOf(*scene, "saveTokenButton"), "Kaydet");
    EXPECT_EQ(findItem(*scene, "manualTokenField")->property("placeholderText").toString().toStdString(),
              "hesap.halvero.com bağlantı kodunu yapıştırın (hlv_…)…");
    scene->saveScreenshot(QStringLiteral("credits-sign-in-tr"));
}

} // namespace
} // namespace zelk::ui
