#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <set>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include <QQuickItem>
#include <QQuickView>
#include <QTest>

#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogStore.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelRegistry.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/AI/ZelkAIUnifiedSettingsCardModel.hpp"
#include "ZelkbaseUI/QmlScene.hpp"

namespace zelk::ui {
namespace {

using namespace std::chrono_literals;
using testing::processEventsUntil;

// The account gateway and the catalog host on loopback: canned answers and a count per path.
class CloudFake {
  public:
    CloudFake() {
        server_.set_tcp_nodelay(true);
        server_.Get(R"(/.*)", [this](const httplib::Request& request, httplib::Response& response) {
            std::string body;
            int status = 404;
            {
                std::unique_lock lock(mutex_);
                ++counts_[request.path];
                released_.wait(lock, [&] { return !held_.contains(request.path); });
                if (auto found = replies_.find(request.path); found != replies_.end()) {
                    status = 200;
                    body = found->second;
                }
            }
            response.status = status;
            response.set_content(body, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~CloudFake() {
        release();
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void reply(const std::string& path, std::string body) {
        std::lock_guard lock(mutex_);
        replies_[path] = std::move(body);
    }
    // Answers to `path` wait until release().
    void hold(const std::string& path) {
        std::lock_guard lock(mutex_);
        held_.insert(path);
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
    }
    int count(const std::string& path) {
        std::lock_guard lock(mutex_);
        return counts_[path];
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, std::string> replies_;
    std::map<std::string, int> counts_;
    std::set<std::string> held_;
    std::condition_variable released_;
};

const char* const catalogJSON = R"({
  "schemaVersion": 1, "catalogVersion": "2026.12-test", "updatedAt": "2026-12-01T00:00:00Z",
  "ttlSeconds": 3600, "source": "test",
  "providers": [
    {"id": "mirror", "name": "Mirror", "shortName": "Mirror", "deployment": "cloud", "apiFormat": "openai-compatible",
     "defaultBaseUrl": "https://llm.example.net/v1/", "chatPath": "/chat/completions", "modelsPath": "/models",
     "authType": "bearer", "authHeader": "Authorization", "requiresApiKey": true, "apiKeyPrefix": "sk-",
     "website": "https://example.net", "apiKeyUrl": "https://example.net/keys", "docsUrl": "https://example.net/docs",
     "status": "ga", "accentColor": "#ffffff", "sortOrder": 1, "description": {"tr": "Ayna", "en": "Mirror"}}
  ],
  "models": [
    {"id": "openai/gpt-5-mini", "providerId": "openai", "apiModelId": "gpt-5-mini", "aliases": [],
     "displayName": "GPT-5 mini", "family": "gpt-5", "vendor": "OpenAI", "tier": "fast", "deployment": "cloud",
     "status": "ga", "contextWindow": 400000, "maxOutputTokens": 128000, "defaultMaxOutputTokens": 4096,
     "defaultTemperature": 1, "supportsTemperature": false, "usesMaxCompletionTokens": true,
     "modalities": {"input": ["text", "image"], "output": ["text"]},
     "capabilities": {"toolCalling": true, "parallelToolCalling": true, "vision": true, "reasoning": true,
       "structuredOutputs": true, "jsonMode": true, "streaming": true, "systemPrompt": true, "promptCaching": true,
       "webSearch": false, "computerUse": false, "codeExecution": false, "pdfInput": true, "audioInput": false,
       "audioOutput": false},
     "reasoningEffortLevels": ["low"], "pricing": {"currency": "USD", "inputPer1M": 0.25, "outputPer1M": 2,
       "freeTierAvailable": false},
     "recommendedFor": ["chat"], "tags": ["chatgpt"], "sortOrder": 1,
     "summary": {"tr": "Hızlı ve ucuz.", "en": "Fast and cheap."},
     "strengths": {"tr": [], "en": []}, "limitations": {"tr": [], "en": []}},
    {"id": "mirror/m1", "providerId": "mirror", "apiModelId": "m-1", "aliases": [],
     "displayName": "Mirror M1", "family": "m", "vendor": "Mirror", "tier": "pro", "deployment": "cloud",
     "status": "ga", "contextWindow": 32000, "maxOutputTokens": 8000, "defaultMaxOutputTokens": 2000,
     "defaultTemperature": 0.7, "supportsTemperature": true, "usesMaxCompletionTokens": false,
     "modalities": {"input": ["text"], "output": ["text"]},
     "capabilities": {"toolCalling": false, "parallelToolCalling": false, "vision": false, "reasoning": false,
       "structuredOutputs": false, "jsonMode": false, "streaming": true, "systemPrompt": true, "promptCaching": false,
       "webSearch": false, "computerUse": false, "codeExecution": false, "pdfInput": false, "audioInput": false,
       "audioOutput": false},
     "reasoningEffortLevels": [], "pricing": {"currency": "USD", "inputPer1M": 5, "outputPer1M": 15,
       "freeTierAvailable": false},
     "recommendedFor": [], "tags": [], "sortOrder": 2,
     "summary": {"tr": "Ayna modeli.", "en": "A mirrored model."},
     "strengths": {"tr": [], "en": []}, "limitations": {"tr": [], "en": []}}
  ]
})";

// The card over the real account and catalog stores, both on the loopback fake; the local model
// servers are asked there too (and answer nothing).
struct Harness {
    explicit Harness(bool signedIn = false) {
        cloud.reply("/v1/me", R"({"available_micros":2500000,"credit_unit_micros":1000000,"email":"ada@example.com"})");
        cloud.reply("/v1/ai/models", R"({"providers":[]})");
        manager = std::make_shared<ZelkCreditsAccountManager>(home.path() / "account", std::nullopt, cloud.base());
        if (signedIn) {
            manager->saveToken("token-1");
        }
        credits = std::make_unique<ZelkCreditsAccountStore>(manager);
        cloud.reply("/api/v1/ai/models.json", catalogJSON);
        registry = std::make_unique<ZelkAIModelRegistry>(home.cacheHome() / "ai", cloud.base() + "/api/v1/ai/models.json");
        catalog = std::make_unique<ZelkAIModelCatalogStore>(
            *registry, ZelkAIModelCatalogStore::LocalServers{cloud.base(), cloud.base() + "/v1"});
        card = std::make_unique<ZelkAIUnifiedSettingsCardModel>(*credits, *catalog);
        card->setConfig(ZelkAIConfig(ZelkAIProvider::halveroCredits));
        card->setConfigWriter([this](const ZelkAIConfig& config) {
            ++writes;
            written = config;
            card->setConfig(config);
        });
        card->setOnSaveAPIKey([this](const std::string& key) -> ZelkAIUnifiedSettingsCardModel::KeyResult {
            ++saves;
            savedKey = key;
            if (!saveFails.empty()) {
                return std::unexpected(saveFails);
            }
            card->setHasSavedAPIKey(true);
            return {};
        });
        card->setOnClearAPIKey([this]() -> ZelkAIUnifiedSettingsCardModel::KeyResult {
            ++clears;
            card->setHasSavedAPIKey(false);
            return {};
        });
        card->setOnConnectZelkFero([this] { ++connects; });
    }

    // Hosts the card in an offscreen window tall enough for every section and wide enough for the
    // longest Turkish placeholder beside its buttons.
    std::unique_ptr<testing::QmlScene> show(int height = 1500) {
        auto scene = std::make_unique<testing::QmlScene>(
            "import QtQuick\nimport Zelk.UI\nRectangle {\n color: \"#15122a\"\n property var card\n"
            " ZelkAIUnifiedSettingsCard { objectName: \"card\"; x: 16; y: 16; width: parent.width - 32; card: parent.card }\n}\n",
            QSize(700, height), QVariantMap{{"card", QVariant::fromValue<QObject*>(card.get())}});
        EXPECT_TRUE(scene->isReady()) << scene->errors().toStdString();
        return scene;
    }

    testing::TempHome home;
    CloudFake cloud;
    std::shared_ptr<ZelkCreditsAccountManager> manager;
    std::unique_ptr<ZelkCreditsAccountStore> credits;
    std::unique_ptr<ZelkAIModelRegistry> registry;
    std::unique_ptr<ZelkAIModelCatalogStore> catalog;
    std::unique_ptr<ZelkAIUnifiedSettingsCardModel> card;
    int writes = 0, saves = 0, clears = 0, connects = 0;
    std::optional<ZelkAIConfig> written;
    std::string savedKey, saveFails;
};

// Through the visual tree: delegates of repeaters and lists have no QObject parent to find them by.
QQuickItem* findItem(QQuickItem* from, const QString& name) {
    if (from == nullptr || from->objectName() == name) {
        return from;
    }
    for (QQuickItem* child : from->childItems()) {
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

QQuickItem* item(testing::QmlScene& scene, const char* name) {
    QQuickItem* found = findItem(qobject_cast<QQuickItem*>(scene.root()), QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    static QQuickItem placeholder;
    return found ? found : &placeholder;
}

void click(testing::QmlScene& scene, const char* name) {
    // A frame first, so layouts that the last change dirtied have placed their items.
    scene.grab();
    QQuickItem* target = item(scene, name);
    ASSERT_NE(target, nullptr) << name;
    ASSERT_TRUE(target->isVisible()) << name;
    const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
    QTest::mouseClick(&scene.view(), Qt::LeftButton, {}, centre.toPoint());
    QCoreApplication::processEvents();
}

void collectTexts(QQuickItem* from, QStringList& out) {
    if (!from->isVisible()) {
        return;
    }
    if (from->inherits("QQuickText")) {
        out << from->property("text").toString();
    }
    for (QQuickItem* child : from->childItems()) {
        collectTexts(child, out);
    }
}

// Every text on screen.
QStringList texts(QObject* root) {
    QStringList out;
    collectTexts(qobject_cast<QQuickItem*>(root), out);
    return out;
}

// Until the downloaded catalog is in and the refresh, local discovery included, has ended.
bool waitForCatalog(Harness& harness) {
    return processEventsUntil(
        [&] { return harness.card->catalogSummary().startsWith("2026.12-test") && !harness.card->isSyncing(); }, 10000);
}

} // namespace
} // namespace zelk::ui

namespace zelk::ui {
namespace {

TEST(ZelkAIUnifiedSettingsCard, ShowingItRefreshesTheAccountThenTheCatalog) {
    Harness harness(true);
    auto scene = harness.show();
    ASSERT_TRUE(waitForCatalog(harness));
    EXPECT_EQ(harness.cloud.count("/v1/me"), 1);
    EXPECT_EQ(harness.cloud.count("/api/v1/ai/models.json"), 1);
    // With local discovery: both local servers were asked.
    EXPECT_EQ(harness.cloud.count("/api/tags"), 1);
    EXPECT_EQ(harness.cloud.count("/v1/models"), 1);
    ASSERT_TRUE(processEventsUntil([&] { return harness.card->hasProfile(); }));
    EXPECT_EQ(harness.card->balanceText(), "2.5 cr");
    EXPECT_EQ(harness.card->dollarEstimate(), "≈ $2.50");
    // The rows are rebuilt on the main thread after the catalog is in: the summary settles then.
    EXPECT_TRUE(processEventsUntil(
        [&] { return harness.card->catalogSummary() == "2026.12-test · 5 models · 0 local installed"; }))
        << harness.card->catalogSummary().toStdString();
    EXPECT_TRUE(item(*scene, "topUpButton")->isVisible());
    EXPECT_FALSE(item(*scene, "signInContent")->isVisible());
    // Neither warnings nor a budget of this app: no summary, but the cap editor's toggle.
    EXPECT_FALSE(item(*scene, "budgetSummary")->isVisible());
    EXPECT_TRUE(item(*scene, "budgetToggle")->isVisible());
    EXPECT_FALSE(item(*scene, "errorRow")->isVisible());
    // The toggle opens the cap editor and closes it again.
    EXPECT_FALSE(item(*scene, "budgetEditor")->isVisible());
    click(*scene, "budgetToggle");
    EXPECT_TRUE(processEventsUntil([&] { return item(*scene, "budgetEditor")->isVisible(); }));
    click(*scene, "budgetToggle");
    EXPECT_FALSE(harness.card->uiState().showBudgetEditor());
    // Nothing was written into the host's configuration by merely showing the card.
    EXPECT_EQ(harness.writes, 0);
}

TEST(ZelkAIUnifiedSettingsCard, EveryPressIsOneCall) {
    Harness harness;
    auto scene = harness.show();
    ASSERT_TRUE(waitForCatalog(harness));

    click(*scene, "quickPick-0");
    EXPECT_EQ(harness.writes, 1);
    EXPECT_EQ(harness.written->model, "halvero-auto");
    EXPECT_EQ(harness.written->provider, ZelkAIProvider::halveroCredits);

    click(*scene, "ownKeyHeader");
    EXPECT_TRUE(harness.card->uiState().showOwnKeySection());
    click(*scene, "providerTile-openAI");
    EXPECT_EQ(harness.writes, 2);
    EXPECT_EQ(*harness.written, ZelkAIConfig(ZelkAIProvider::openAI));
    EXPECT_EQ(harness.card->uiState().selectedCategoryRaw(), "cloud");

    harness.card->uiState().setApiKeyInput("  sk-test-1 \n");
    processEventsUntil([&] { return item(*scene, "saveKeyButton")->isEnabled(); });
    click(*scene, "saveKeyButton");
    EXPECT_EQ(harness.saves, 1);
    EXPECT_EQ(harness.savedKey, "sk-test-1");
    EXPECT_EQ(harness.card->uiState().apiKeyInput(), "");
    EXPECT_EQ(harness.card->uiState().apiKeyFeedbackText(), "API key saved.");
    EXPECT_FALSE(harness.card->uiState().apiKeyFeedbackIsError());

    ASSERT_TRUE(processEventsUntil([&] { return item(*scene, "clearKeyButton")->isVisible(); }));
    click(*scene, "clearKeyButton");
    EXPECT_EQ(harness.clears, 1);
    EXPECT_EQ(harness.card->uiState().apiKeyFeedbackText(), "API key removed.");

    click(*scene, "connectZelkFeroButton");
    EXPECT_EQ(harness.connects, 1);

    click(*scene, "advancedHeader");
    harness.cloud.hold("/api/v1/ai/models.json");
    click(*scene, "updateModelListButton");
    // Forced: the fresh catalog is asked for again at once.
    ASSERT_TRUE(processEventsUntil([&] { return harness.cloud.count("/api/v1/ai/models.json") == 2; }));
    // While the update runs the button is disabled and a press reaches no one.
    ASSERT_TRUE(processEventsUntil([&] { return !item(*scene, "updateModelListButton")->isEnabled(); }));
    click(*scene, "updateModelListButton");
    harness.cloud.release();
    EXPECT_TRUE(processEventsUntil([&] { return item(*scene, "updateModelListButton")->isEnabled(); }));
    EXPECT_EQ(harness.cloud.count("/api/v1/ai/models.json"), 2);
    EXPECT_EQ(harness.cloud.count("/api/tags"), 2);
    EXPECT_EQ(harness.writes, 2);
}

TEST(ZelkAIUnifiedSettingsCard, EachKeystrokeInTheEndpointFieldIsOneWrite) {
    Harness harness;
    auto scene = harness.show();
    click(*scene, "advancedHeader");
    QQuickItem* field = item(*scene, "endpointField");
    ASSERT_NE(field, nullptr);
    field->forceActiveFocus();
    QTest::keyClick(&scene->view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&scene->view(), Qt::Key_Backspace);
    const int before = harness.writes;
    for (char c : std::string("http://x")) {
        QTest::keyClick(&scene->view(), c);
    }
    EXPECT_EQ(harness.writes, before + 8);
    EXPECT_EQ(harness.written->endpointURL, "http://x");
    EXPECT_EQ(harness.written->provider, ZelkAIProvider::halveroCredits);
    EXPECT_EQ(harness.written->model, "halvero-auto");
    // Not the gateway over https: the card says why this configuration's requests fail.
    EXPECT_TRUE(processEventsUntil([&] { return item(*scene, "accountTokenWarning")->isVisible(); }));
    EXPECT_TRUE(texts(scene->root()).join("|").contains("account token is not sent"));
}

TEST(ZelkAIUnifiedSettingsCard, ACatalogNamedHostWaitsForTheUsersWord) {
    Harness harness;
    harness.card->setConfig(ZelkAIConfig(ZelkAIProvider::openAI));
    auto scene = harness.show();
    ASSERT_TRUE(waitForCatalog(harness));
    click(*scene, "allModelsHeader");
    harness.card->uiState().setSearchQuery("mirror");
    ASSERT_TRUE(processEventsUntil(
        [&] { return findItem(qobject_cast<QQuickItem*>(scene->root()), QStringLiteral("modelRow-4")) != nullptr; }));
    click(*scene, "modelRow-4");
    EXPECT_EQ(harness.writes, 0);
    EXPECT_EQ(harness.card->pendingKeyHost(), "llm.example.net");
    ASSERT_TRUE(processEventsUntil([&] { return item(*scene, "keyHostConfirmation")->isVisible(); }));
    click(*scene, "cancelKeyHostButton");
    EXPECT_EQ(harness.writes, 0);
    EXPECT_EQ(harness.card->pendingKeyHost(), "");

    click(*scene, "modelRow-4");
    ASSERT_TRUE(processEventsUntil([&] { return item(*scene, "keyHostConfirmation")->isVisible(); }));
    click(*scene, "confirmKeyHostButton");
    EXPECT_EQ(harness.writes, 1);
    EXPECT_EQ(*harness.written,
              ZelkAIConfig(ZelkAIProvider::openAI, "https://llm.example.net/v1/chat/completions", "m-1"));
    // The public service's own host needs no question.
    harness.card->uiState().setSearchQuery("GPT");
    ASSERT_TRUE(processEventsUntil(
        [&] { return findItem(qobject_cast<QQuickItem*>(scene->root()), QStringLiteral("modelRow-3")) != nullptr; }));
    click(*scene, "modelRow-3");
    EXPECT_EQ(harness.writes, 2);
    EXPECT_EQ(harness.written->endpointURL, "https://api.openai.com/v1/chat/completions");
}

TEST(ZelkAIUnifiedSettingsCard, AFailedKeySaveIsShownAndKeepsTheKey) {
    Harness harness;
    harness.saveFails = "the keyring is locked";
    harness.card->setConfig(ZelkAIConfig(ZelkAIProvider::openAI));
    auto scene = harness.show();
    click(*scene, "ownKeyHeader");
    // A blank key leaves the button disabled, and a press on it reaches no one.
    harness.card->uiState().setApiKeyInput(" \n\t");
    processEventsUntil([&] { return !item(*scene, "saveKeyButton")->isEnabled(); });
    EXPECT_FALSE(item(*scene, "saveKeyButton")->isEnabled());
    click(*scene, "saveKeyButton");
    EXPECT_EQ(harness.saves, 0);
    EXPECT_FALSE(item(*scene, "clearKeyButton")->isVisible());

    harness.card->uiState().setApiKeyInput("sk-live");
    ASSERT_TRUE(processEventsUntil([&] { return item(*scene, "saveKeyButton")->isEnabled(); }));
    click(*scene, "saveKeyButton");
    EXPECT_EQ(harness.saves, 1);
    EXPECT_EQ(harness.card->uiState().apiKeyFeedbackText(), "API key not saved: the keyring is locked");
    EXPECT_TRUE(harness.card->uiState().apiKeyFeedbackIsError());
    EXPECT_EQ(harness.card->uiState().apiKeyInput(), "sk-live");
    EXPECT_FALSE(harness.card->hasSavedAPIKey());
    // A provider tap removes the line.
    click(*scene, "providerTile-openAI");
    EXPECT_FALSE(harness.card->uiState().hasApiKeyFeedback());
}

TEST(ZelkAIUnifiedSettingsCard, TurkishTextsAndTheStoreChannel) {
    ZelkDistributionChannel::setRuntimeOverride(ZelkDistributionChannel::appStore);
    Harness harness(true);
    harness.card->setLanguageOverride(ZelkLanguage::tr);
    auto scene = harness.show();
    ASSERT_TRUE(processEventsUntil([&] { return harness.card->hasProfile(); }));
    click(*scene, "ownKeyHeader");
    processEventsUntil([&] { return item(*scene, "signOutButton")->isVisible(); });
    const QString all = texts(scene->root()).join("|");
    for (const char* expected : {"1. Halvero Hesabı (En Kolay Yol)", "2. Hızlı Model Seçimi", "Çıkış", "2,5 kr",
                                 "Ortak Bulut Cüzdanı", "Kendi Anahtarım", "Halvero hesabınızla otomatik olarak çalışır."}) {
        EXPECT_TRUE(all.contains(QString::fromUtf8(expected))) << expected;
    }
    // Where portal links are not allowed, Top Up and the spending page are absent.
    EXPECT_FALSE(item(*scene, "topUpButton")->isVisible());
    EXPECT_FALSE(item(*scene, "spendingButton")->isVisible());
    EXPECT_TRUE(item(*scene, "signOutButton")->isVisible());
    ZelkDistributionChannel::setRuntimeOverride(std::nullopt);
}

TEST(ZelkAIUnifiedSettingsCard, PortalLinksOpenOncePerPressAndOnlyOverHttps) {
    struct Case {
        std::string portal;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"https://portal.example.com/", {"https://portal.example.com/kredi", "https://portal.example.com/kullanim"}},
        // The server named a plain-http portal: nothing reaches the browser.
        {"http://portal.example.com", {}},
    };
    for (const auto& c : cases) {
        Harness harness(true);
        harness.cloud.reply("/v1/me", R"({"available_micros":1000000,"portal_url":")" + c.portal + R"("})");
        std::vector<std::string> opened;
        harness.manager->setBrowserOpener([&](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        harness.card->setLanguageOverride(ZelkLanguage::tr);
        auto scene = harness.show();
        ASSERT_TRUE(processEventsUntil([&] { return harness.card->hasProfile(); }));
        click(*scene, "topUpButton");
        click(*scene, "spendingButton");
        EXPECT_EQ(opened, c.opened) << c.portal;
    }
}

TEST(ZelkAIUnifiedSettingsCard, FollowsALanguageChangeWhileOnScreen) {
    Harness harness;
    ZelkLanguage::setCurrent(ZelkLanguage::en);
    auto scene = harness.show();
    ASSERT_TRUE(waitForCatalog(harness));
    EXPECT_TRUE(texts(scene->root()).contains("2. Quick Model Selection"));
    ZelkLanguage::setCurrent(ZelkLanguage::tr);
    // The same card, its texts and its rows' texts now in Turkish.
    EXPECT_TRUE(processEventsUntil([&] { return texts(scene->root()).contains("2. Hızlı Model Seçimi"); }));
    const QStringList shown = texts(scene->root());
    EXPECT_TRUE(shown.contains("Otomatik"));
    EXPECT_TRUE(shown.contains("Halvero Auto (Akıllı Maliyet Yönlendirici)"));
    EXPECT_TRUE(shown.contains("Tüm modelleri gör ve ara (5 model)"));
    ZelkLanguage::setCurrent(ZelkLanguage::en);
}

TEST(ZelkAIUnifiedSettingsCard, ACardThatLeftTheScreenStartsNoCatalogRefresh) {
    Harness harness;
    harness.card->appear();
    harness.card->disappear();
    ASSERT_TRUE(processEventsUntil([&] { return harness.credits->state().lastSyncedAt.has_value(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(harness.cloud.count("/api/v1/ai/models.json"), 0);
    // Shown again, it goes through both steps.
    harness.card->appear();
    EXPECT_TRUE(processEventsUntil([&] { return harness.cloud.count("/api/v1/ai/models.json") == 1; }));
    EXPECT_TRUE(waitForCatalog(harness));
}

TEST(ZelkAIUnifiedSettingsCard, Screenshots) {
    for (const ZelkLanguage language : {ZelkLanguage(ZelkLanguage::en), ZelkLanguage(ZelkLanguage::tr)}) {
        const std::string code(language.rawValue());
        {
            Harness harness;
            harness.card->setLanguageOverride(language);
            auto scene = harness.show(1000);
            ASSERT_TRUE(waitForCatalog(harness));
            scene->saveScreenshot(QString::fromStdString("ai-card-signed-out-" + code));
        }
        {
            Harness harness(true);
            harness.cloud.reply("/v1/me", R"({"available_micros":2500000,"credit_unit_micros":1000000,)"
                                          R"("email":"ada@example.com","budget_warnings":[{"kind":"near_limit",)"
                                          R"("severity":"warning","message":"Daily cap 80% used."}]})");
            harness.card->setLanguageOverride(language);
            harness.card->setConfig(ZelkAIConfig(ZelkAIProvider::openAI, std::nullopt, "gpt-5-mini"));
            harness.card->setHasSavedAPIKey(true);
            auto scene = harness.show(1900);
            ASSERT_TRUE(waitForCatalog(harness));
            ASSERT_TRUE(processEventsUntil([&] { return harness.card->hasProfile(); }));
            EXPECT_TRUE(processEventsUntil([&] { return item(*scene, "budgetSummary")->isVisible(); }));
            harness.card->uiState().setShowAllModels(true);
            harness.card->uiState().setShowOwnKeySection(true);
            harness.card->uiState().setShowAdvancedSettings(true);
            harness.card->uiState().setApiKeyFeedback(
                ZelkAIUnifiedSettingsUIState::Feedback{harness.card->t("API key saved.", "API anahtarı kaydedildi."), false});
            QCoreApplication::processEvents();
            // Five models in a list that holds three and a half: its bar says that it scrolls.
            auto* list = item(*scene, "modelList");
            ASSERT_GT(list->property("contentHeight").toReal(), list->height());
            EXPECT_TRUE(findItem(list, QStringLiteral("modelListScrollBar")) != nullptr &&
                        findItem(list, QStringLiteral("modelListScrollBar"))->isVisible());
            scene->saveScreenshot(QString::fromStdString("ai-card-expanded-" + code));
        }
    }
}

} // namespace
} // namespace zelk::ui
