#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"
#include "ZelkPlatform/Formats/JsonDocument.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelRegistry.hpp"
#include "Zelkbase/Cloud/Credits/GatewayFake.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using testing::GatewayFake;

const Date kNow = *iso8601::parse("2026-12-27T12:00:00Z");

std::string fixtureCatalog() {
    return testing::readTextFile(testing::testsDir() / "Zelkbase/Fixtures/AI/catalog-two-models.json");
}

// A catalog served with `version` as its catalogVersion and `ttl` as its ttlSeconds.
std::string servedCatalog(const std::string& version, std::int64_t ttl = 21600) {
    json::Value document = *json::parse(fixtureCatalog());
    document["catalogVersion"] = version;
    document["ttlSeconds"] = ttl;
    return json::write(document, json::Style::compactOrdered);
}

std::string metaText(const std::optional<std::string>& lastCheckedAt,
                     const std::optional<std::string>& etag) {
    ZelkAIModelSyncMeta meta;
    meta.etag = etag;
    meta.lastCheckedAt = lastCheckedAt;
    meta.sourceUrl = "https://cached.example/models.json";
    meta.catalogVersion = "cached";
    meta.origin = ZelkAICatalogOrigin::remote;
    return json::write(meta.toJson(), json::Style::prettySorted);
}

std::vector<std::string> folderListing(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class ZelkAIModelRegistryTest : public ::testing::Test {
  protected:
    void SetUp() override { cache = home.path() / "cache/AI"; }

    std::unique_ptr<ZelkAIModelRegistry> makeRegistry() {
        auto registry = std::make_unique<ZelkAIModelRegistry>(cache, catalogURL());
        registry->setClock([this] { return now.load(); });
        return registry;
    }
    std::string catalogURL() const { return fake.base() + "/api/v1/ai/models.json"; }
    int catalogRequests() const {
        int count = 0;
        for (const auto& request : fake.requests()) {
            count += request.path == "/api/v1/ai/models.json";
        }
        return count;
    }
    void cacheFiles(const std::string& models, const std::optional<std::string>& meta) {
        testing::writeTextFile(cache / "models.json", models);
        if (meta) {
            testing::writeTextFile(cache / "sync-meta.json", *meta);
        }
    }
    void serve(int status, std::string body, std::vector<std::pair<std::string, std::string>> headers = {}) {
        fake.reply("GET", "/api/v1/ai/models.json",
                   GatewayFake::Reply(status, std::move(body), "application/json", std::move(headers)));
    }

    testing::TempHome home;
    GatewayFake fake;
    fs::path cache;
    std::atomic<Date> now{kNow};
};

TEST_F(ZelkAIModelRegistryTest, UnforcedSyncWaitsForTheLargerOfTtlAndFiveMinutes) {
    struct Row {
        std::int64_t ttl;
        int secondsSinceCheck;
        bool requests;
    };
    for (const Row& row : {Row{60, 200, false}, Row{60, 299, false}, Row{60, 300, true}, Row{0, 300, true},
                           Row{-5, 299, false}, Row{21600, 400, false}, Row{120, 301, true},
                           Row{21600, 21600, true}, Row{21600, 21599, false}}) {
        SCOPED_TRACE(::testing::Message()
                     << "ttl " << row.ttl << ", checked " << row.secondsSinceCheck << " s ago");
        fs::remove_all(cache);
        cacheFiles(
            servedCatalog("cached", row.ttl),
            metaText(iso8601::formatSeconds(addingSeconds(kNow, -row.secondsSinceCheck)), std::nullopt));
        serve(200, servedCatalog("fresh"));
        const int before = catalogRequests();
        auto registry = makeRegistry();
        const auto result = registry->syncIfNeeded(false).get();
        EXPECT_EQ(catalogRequests() - before, row.requests ? 1 : 0);
        EXPECT_EQ(result.updated, row.requests);
        EXPECT_EQ(result.document.catalogVersion, row.requests ? "fresh" : "cached");
    }
}

TEST_F(ZelkAIModelRegistryTest, EntityTagRoundTripWithConditionalAndForcedRequests) {
    const std::string body = servedCatalog("v1");
    serve(200, body, {{"ETag", "\"abc\""}});
    auto registry = makeRegistry();
    EXPECT_EQ(registry->loadCurrent().meta.origin, ZelkAICatalogOrigin::bundled);

    const auto first = registry->syncIfNeeded(false).get();
    ASSERT_TRUE(first.updated);
    EXPECT_EQ(first.meta.etag, "\"abc\"");
    EXPECT_EQ(first.meta.origin, ZelkAICatalogOrigin::remote);
    EXPECT_EQ(first.meta.lastCheckedAt, "2026-12-27T12:00:00Z");
    EXPECT_EQ(first.meta.lastSyncedAt, "2026-12-27T12:00:00Z");
    EXPECT_EQ(first.meta.sourceUrl, catalogURL());
    EXPECT_EQ(first.meta.catalogVersion, "v1");
    // The body is kept byte for byte; the record is pretty-printed with sorted keys.
    EXPECT_EQ(testing::readTextFile(cache / "models.json"), body);
    EXPECT_EQ(testing::readTextFile(cache / "sync-meta.json"),
              json::write(first.meta.toJson(), json::Style::prettySorted));
    auto requests = fake.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].header("User-Agent"), "Zelkbase-AICatalog/1.0");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_FALSE(requests[0].hasHeader("If-None-Match"));

    // Within the interval nothing is asked.
    now = addingSeconds(kNow, 600);
    EXPECT_FALSE(registry->syncIfNeeded(false).get().updated);
    EXPECT_EQ(catalogRequests(), 1);

    // Once due, the entity tag goes back; a 304 moves only the check time.
    now = addingSeconds(kNow, 21600);
    serve(304, "");
    const auto notModified = registry->syncIfNeeded(false).get();
    EXPECT_FALSE(notModified.updated);
    EXPECT_EQ(catalogRequests(), 2);
    EXPECT_EQ(fake.requests().back().header("If-None-Match"), "\"abc\"");
    EXPECT_EQ(notModified.document.catalogVersion, "v1");
    EXPECT_EQ(notModified.meta.lastCheckedAt, "2026-12-27T18:00:00Z");
    EXPECT_EQ(notModified.meta.lastSyncedAt, "2026-12-27T12:00:00Z");
    EXPECT_EQ(notModified.meta.etag, "\"abc\"");
    EXPECT_EQ(testing::readTextFile(cache / "models.json"), body);
    EXPECT_EQ(json::decodeDocument<ZelkAIModelSyncMeta>(testing::readTextFile(cache / "sync-meta.json")),
              notModified.meta);

    // A forced sync always asks, and for the whole document. Without an ETag the old one stays.
    serve(200, servedCatalog("v2"));
    const auto forced = registry->syncIfNeeded(true).get();
    EXPECT_TRUE(forced.updated);
    EXPECT_EQ(catalogRequests(), 3);
    EXPECT_FALSE(fake.requests().back().hasHeader("If-None-Match"));
    EXPECT_EQ(forced.meta.etag, "\"abc\"");
    EXPECT_EQ(registry->loadCurrent().document.catalogVersion, "v2");
    EXPECT_EQ(folderListing(cache), (std::vector<std::string>{"models.json", "sync-meta.json"}));
}

TEST_F(ZelkAIModelRegistryTest, RefusedDownloadsChangeNothingAndAreRetriedAtOnce) {
    const std::string cached = servedCatalog("cached");
    const std::string meta = metaText(std::nullopt, "\"old\"");
    json::Value noModels = *json::parse(servedCatalog("empty"));
    noModels["models"] = json::Value::array();
    struct Row {
        const char* name;
        int status;
        std::string body;
    };
    for (const Row& row :
         {Row{"server error", 500, servedCatalog("error")}, Row{"not found", 404, ""},
          Row{"not a catalog", 200, "<html>"},
          Row{"no models", 200, json::write(noModels, json::Style::compactOrdered)},
          Row{"too large", 200, std::string(ZelkAIModelRegistry::maxCatalogBytes + 1, ' ') + cached}}) {
        SCOPED_TRACE(row.name);
        fs::remove_all(cache);
        cacheFiles(cached, meta);
        serve(row.status, row.body);
        const int before = catalogRequests();
        auto registry = makeRegistry();
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto result = registry->syncIfNeeded(false).get();
            EXPECT_FALSE(result.updated);
            EXPECT_EQ(result.document.catalogVersion, "cached");
            EXPECT_FALSE(result.meta.lastCheckedAt);
        }
        EXPECT_EQ(catalogRequests() - before, 2);
        EXPECT_EQ(testing::readTextFile(cache / "models.json"), cached);
        EXPECT_EQ(testing::readTextFile(cache / "sync-meta.json"), meta);
    }
}

TEST_F(ZelkAIModelRegistryTest, CheckTimeInTheFutureIsPulledBackToNow) {
    cacheFiles(servedCatalog("cached"), metaText("2099-01-01T00:00:00Z", std::nullopt));
    serve(200, servedCatalog("fresh"));
    auto registry = makeRegistry();
    const auto clamped = registry->syncIfNeeded(false).get();
    EXPECT_FALSE(clamped.updated);
    EXPECT_EQ(clamped.meta.lastCheckedAt, "2026-12-27T12:00:00Z");
    EXPECT_EQ(json::decodeDocument<ZelkAIModelSyncMeta>(testing::readTextFile(cache / "sync-meta.json"))
                  ->lastCheckedAt,
              "2026-12-27T12:00:00Z");
    EXPECT_EQ(catalogRequests(), 0);

    now = addingSeconds(kNow, 21600);
    EXPECT_TRUE(registry->syncIfNeeded(false).get().updated);
    EXPECT_EQ(catalogRequests(), 1);
}

TEST_F(ZelkAIModelRegistryTest, LeftoverTemporaryFilesAreRemovedWhenTheCacheIsWritten) {
    cacheFiles(servedCatalog("cached"), std::nullopt);
    const std::vector<std::string> leftovers = {".models.json.6F9619FF-8B86-D011-B42D-00C04FC964FF.tmp",
                                                ".sync-meta.json.tmp-a1b2c3"};
    for (const auto& name : leftovers) {
        testing::writeTextFile(cache / name, "partial");
        fs::last_write_time(cache / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    }
    // One being written right now by another app sharing the folder is left alone, as is a file
    // that merely looks alike.
    testing::writeTextFile(cache / ".models.json.tmp-inflight", "partial");
    testing::writeTextFile(cache / "notes.tmp", "mine");
    fs::last_write_time(cache / "notes.tmp", fs::file_time_type::clock::now() - std::chrono::hours(1));

    serve(200, servedCatalog("fresh"));
    auto registry = makeRegistry();
    ASSERT_TRUE(registry->syncIfNeeded(true).get().updated);
    EXPECT_EQ(folderListing(cache), (std::vector<std::string>{".models.json.tmp-inflight", "models.json",
                                                              "notes.tmp", "sync-meta.json"}));
}

TEST_F(ZelkAIModelRegistryTest, RecordIsNotWrittenBesideACatalogThatCouldNotBeWritten) {
    // A folder in the catalog file's place: the replacement fails, the old record must stay.
    fs::create_directories(cache / "models.json");
    const std::string oldMeta = metaText(std::nullopt, "\"old\"");
    testing::writeTextFile(cache / "sync-meta.json", oldMeta);
    serve(200, servedCatalog("fresh"), {{"ETag", "\"new\""}});
    auto registry = makeRegistry();
    const auto result = registry->syncIfNeeded(true).get();
    // Accepted for this run, so the views still see it...
    EXPECT_TRUE(result.updated);
    EXPECT_EQ(registry->loadCurrent().document.catalogVersion, "fresh");
    // ...but the record on disk does not claim an entity tag for a file that was not written.
    EXPECT_EQ(testing::readTextFile(cache / "sync-meta.json"), oldMeta);
    EXPECT_TRUE(fs::is_directory(cache / "models.json"));
}

TEST_F(ZelkAIModelRegistryTest, LoadingPicksCacheOrDefaultAndReadsTheFilesOnce) {
    json::Value noModels = *json::parse(servedCatalog("empty"));
    noModels["models"] = json::Value::array();
    {
        // A cache without models counts as missing, and its valid record goes with it.
        cacheFiles(json::write(noModels, json::Style::compactOrdered),
                   metaText("2026-12-27T11:59:00Z", "\"e\""));
        const auto current = makeRegistry()->loadCurrent();
        EXPECT_EQ(current.meta.origin, ZelkAICatalogOrigin::bundled);
        EXPECT_EQ(current.document, ZelkAIModelRegistry::loadBundledFallback());
        EXPECT_FALSE(current.meta.etag);
        EXPECT_EQ(current.meta.sourceUrl, catalogURL());
    }
    {
        fs::remove_all(cache);
        cacheFiles(servedCatalog("cached"), std::nullopt);
        auto registry = makeRegistry();
        const auto current = registry->loadCurrent();
        EXPECT_EQ(current.meta.origin, ZelkAICatalogOrigin::localCache);
        EXPECT_EQ(current.meta.catalogVersion, "cached");
        EXPECT_FALSE(current.meta.etag || current.meta.lastCheckedAt || current.meta.lastSyncedAt);
        fs::remove_all(cache);
        EXPECT_EQ(registry->loadCurrent().document, current.document);
        // Due at once, and asked without a condition.
        serve(200, servedCatalog("fresh"));
        EXPECT_TRUE(registry->syncIfNeeded(false).get().updated);
        EXPECT_FALSE(fake.requests().back().hasHeader("If-None-Match"));
    }
    {
        // A damaged record beside a good catalog is replaced by a made one.
        fs::remove_all(cache);
        cacheFiles(servedCatalog("cached"), R"({"sourceUrl":"x","origin":"somewhere"})");
        EXPECT_EQ(makeRegistry()->loadCurrent().meta.origin, ZelkAICatalogOrigin::localCache);
    }
}

TEST_F(ZelkAIModelRegistryTest, DefaultCatalogOfTheResourcesDecodesAndItsAbsenceGivesTheFallback) {
    const ZelkAIModelCatalogDocument shipped = ZelkAIModelRegistry::loadBundledFallback();
    EXPECT_NE(shipped.catalogVersion, "fallback");
    EXPECT_FALSE(shipped.models.empty());
    EXPECT_TRUE(shipped.model("halvero-auto"));
    EXPECT_TRUE(shipped.provider("ollama"));

    const fs::path emptyResources = home.path() / "no-resources";
    fs::create_directories(emptyResources);
    testing::ScopedEnv resources("ZELKORA_RESOURCES_DIR", emptyResources.string());
    const ZelkAIModelCatalogDocument fallback = ZelkAIModelRegistry::loadBundledFallback();
    EXPECT_EQ(fallback.catalogVersion, "fallback");
    EXPECT_EQ(fallback.schemaVersion, 1);
    EXPECT_EQ(fallback.ttlSeconds, 21600);
    EXPECT_EQ(fallback.source, ZelkAIModelRegistry::defaultCatalogURL);
    EXPECT_TRUE(fallback.models.empty() && fallback.providers.empty());
    EXPECT_TRUE(iso8601::parse(fallback.updatedAt));

    // Without a check time every sync asks until one download succeeds.
    serve(500, "");
    auto registry = makeRegistry();
    registry->syncIfNeeded(false).get();
    registry->syncIfNeeded(false).get();
    EXPECT_EQ(catalogRequests(), 2);
    serve(200, servedCatalog("fresh"));
    EXPECT_TRUE(registry->syncIfNeeded(false).get().updated);
    registry->syncIfNeeded(false).get();
    EXPECT_EQ(catalogRequests(), 3);
}

TEST_F(ZelkAIModelRegistryTest, CatalogAddressSkipsBlankSources) {
    testing::ScopedEnv unset("HALVERO_AI_MODELS_URL", std::nullopt);
    EXPECT_EQ(ZelkAIModelRegistry::resolvedCatalogURL(std::nullopt), ZelkAIModelRegistry::defaultCatalogURL);
    ASSERT_TRUE(platform::UserDefaults::standard().set(ZelkAIModelRegistry::catalogURLDefaultsKey, " \n"));
    testing::ScopedEnv blank("HALVERO_AI_MODELS_URL", "");
    EXPECT_EQ(ZelkAIModelRegistry::resolvedCatalogURL(" \t "), ZelkAIModelRegistry::defaultCatalogURL);
    ASSERT_TRUE(platform::UserDefaults::standard().set(ZelkAIModelRegistry::catalogURLDefaultsKey,
                                                       " https://defaults.example/m.json\n"));
    EXPECT_EQ(ZelkAIModelRegistry::resolvedCatalogURL(std::nullopt), "https://defaults.example/m.json");
    {
        testing::ScopedEnv env("HALVERO_AI_MODELS_URL", " https://env.example/m.json ");
        EXPECT_EQ(ZelkAIModelRegistry::resolvedCatalogURL(" "), "https://env.example/m.json");
        EXPECT_EQ(ZelkAIModelRegistry::resolvedCatalogURL("\thttps://override.example/m.json"),
                  "https://override.example/m.json");
    }
    platform::UserDefaults::standard().remove(ZelkAIModelRegistry::catalogURLDefaultsKey);
    // The default folder lives in the family's folder under the data home.
    EXPECT_EQ(ZelkAIModelRegistry::defaultCacheDirectory(), home.dataHome() / "Halvero/AI");
}

} // namespace
} // namespace zelk
