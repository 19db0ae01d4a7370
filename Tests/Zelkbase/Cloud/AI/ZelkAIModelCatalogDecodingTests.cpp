#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Formats/JsonDocument.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogSnapshot.hpp"
#include "Support/TestPaths.hpp"

namespace zelk {
namespace {

using json::Value;

Value fixture() {
    const auto text =
        platform::readFile(std::string(ZELK_TESTS_DIR) + "/Zelkbase/Fixtures/AI/catalog-two-models.json");
    EXPECT_TRUE(text) << (text ? "" : text.error().message);
    auto value = json::parse(text.value_or("{}"));
    EXPECT_TRUE(value);
    return value.value_or(Value::object());
}

enum class Edit { remove, set };

struct DecodingRow {
    const char* name;
    const char* pointer; // the member to edit
    Edit edit;
    Value replacement; // for Edit::set
    bool decodes;
};

Value edited(const DecodingRow& row) {
    Value document = fixture();
    const Value::json_pointer pointer(row.pointer);
    if (row.edit == Edit::remove) {
        document[pointer.parent_pointer()].erase(pointer.back());
    } else {
        document[pointer] = row.replacement;
    }
    return document;
}

class CatalogDecodingTable : public ::testing::TestWithParam<DecodingRow> {};

TEST_P(CatalogDecodingTable, WholeDocumentDecodesOrFails) {
    const DecodingRow& row = GetParam();
    const auto decoded =
        ZelkAIModelCatalogDocument::decode(json::write(edited(row), json::Style::compactOrdered));
    EXPECT_EQ(decoded.has_value(), row.decodes) << row.name << (decoded ? "" : ": " + decoded.error());
}

const Value kNull = nullptr;

INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogDecodingTable,
    ::testing::Values(
        DecodingRow{"untouched", "/source", Edit::set, "test fixture", true},
        DecodingRow{"emptyProviders", "/providers", Edit::set, Value::array(), true},
        // Required keys of every level: missing, null, or of another JSON type.
        DecodingRow{"missingSchemaVersion", "/schemaVersion", Edit::remove, {}, false},
        DecodingRow{"nullCatalogVersion", "/catalogVersion", Edit::set, kNull, false},
        DecodingRow{"ttlAsString", "/ttlSeconds", Edit::set, "21600", false},
        DecodingRow{"ttlWithFraction", "/ttlSeconds", Edit::set, 21600.5, false},
        DecodingRow{"modelsNotArray", "/models", Edit::set, Value::object(), false},
        DecodingRow{"providerSortOrderString", "/providers/0/sortOrder", Edit::set, "10", false},
        DecodingRow{"providerFlagAsNumber", "/providers/0/requiresApiKey", Edit::set, 0, false},
        DecodingRow{"providerDescriptionWithoutEn", "/providers/0/description/en", Edit::remove, {}, false},
        DecodingRow{"contextWindowAsString", "/models/0/contextWindow", Edit::set, "8192", false},
        DecodingRow{"contextWindowBeyond64Bits", "/models/0/contextWindow", Edit::set, 1e19, false},
        DecodingRow{"temperatureAsInteger", "/models/0/defaultTemperature", Edit::set, 1, true},
        DecodingRow{
            "missingReasoningEffortLevels", "/models/0/reasoningEffortLevels", Edit::remove, {}, false},
        DecodingRow{"missingTags", "/models/1/tags", Edit::remove, {}, false},
        DecodingRow{"aliasNotText", "/models/0/aliases/1", Edit::set, 3, false},
        DecodingRow{"missingSummary", "/models/1/summary", Edit::remove, {}, false},
        DecodingRow{"capabilityAsNumber", "/models/0/capabilities/vision", Edit::set, 1, false},
        DecodingRow{"missingCapability", "/models/0/capabilities/audioOutput", Edit::remove, {}, false},
        DecodingRow{"modalitiesOutputNull", "/models/0/modalities/output", Edit::set, kNull, false},
        DecodingRow{"pricingWithoutCurrency", "/models/0/pricing/currency", Edit::remove, {}, false},
        DecodingRow{
            "performanceWithoutSpeedTier", "/models/0/performance/speedTier", Edit::remove, {}, false},
        // Optional keys: missing or null is fine, a present value still has to have its type.
        DecodingRow{"pricingNull", "/models/0/pricing", Edit::set, kNull, true},
        DecodingRow{"pricingAsText", "/models/0/pricing", Edit::set, "free", false},
        DecodingRow{"licenseNull", "/models/0/license", Edit::set, kNull, true},
        DecodingRow{"licenseAsNumber", "/models/0/license", Edit::set, 2, false},
        DecodingRow{"inputPriceNull", "/models/0/pricing/inputPer1M", Edit::set, kNull, true},
        DecodingRow{"inputPriceAsText", "/models/0/pricing/inputPer1M", Edit::set, "0", false},
        DecodingRow{"qualityScoreWithFraction", "/models/0/performance/qualityScore", Edit::set, 55.5, false},
        DecodingRow{"localSpecsEmpty", "/models/0/localSpecs", Edit::set, Value::object(), true},
        DecodingRow{"localSpecsAsArray", "/models/0/localSpecs", Edit::set, Value::array(), false},
        DecodingRow{"quantizationsWithNumber", "/models/0/localSpecs/quantizations/0", Edit::set, 4, false},
        DecodingRow{"minRamAsText", "/models/0/localSpecs/minRamGb", Edit::set, "4", false},
        DecodingRow{"kvCacheWithFraction", "/models/0/localSpecs/kvCacheMbPer4k", Edit::set, 448.5, false},
        // Keys are case-sensitive: a differently cased key is unlisted, and the real one missing.
        DecodingRow{"unlistedKeyIgnored", "/models/1/ContextWindow", Edit::set, "whatever", true},
        DecodingRow{"documentKeyWrongCase", "/Models", Edit::set, Value::array(), true},
        DecodingRow{"unlistedNullIgnored", "/providers/0/extra", Edit::set, kNull, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogDecodingTable, KeyInAnotherLetterCaseDoesNotStandInForTheRealOne) {
    Value document = fixture();
    document["models"][0]["ContextWindow"] = document["models"][0]["contextWindow"];
    document["models"][0].erase("contextWindow");
    EXPECT_FALSE(ZelkAIModelCatalogDocument::decode(json::write(document, json::Style::compactOrdered)));
    Value renamed = fixture();
    renamed["SchemaVersion"] = 1;
    renamed.erase("schemaVersion");
    EXPECT_FALSE(ZelkAIModelCatalogDocument::decode(json::write(renamed, json::Style::compactOrdered)));
}

TEST(CatalogDecoding, EmptyListsDecode) {
    Value document = fixture();
    document["providers"] = Value::array();
    document["models"] = Value::array();
    const auto decoded =
        ZelkAIModelCatalogDocument::decode(json::write(document, json::Style::compactOrdered));
    ASSERT_TRUE(decoded) << decoded.error();
    EXPECT_TRUE(decoded->providers.empty() && decoded->models.empty());
}

TEST(CatalogDecoding, NotADocumentFailsWithAReason) {
    for (const char* text : {"", "[]", "null", "{\"schemaVersion\":1", "\"catalog\""}) {
        const auto decoded = ZelkAIModelCatalogDocument::decode(text);
        ASSERT_FALSE(decoded) << text;
        EXPECT_FALSE(decoded.error().empty());
    }
}

TEST(CatalogDecoding, FixtureDecodesEveryFieldAndLeavesAbsentOptionalsAbsent) {
    const auto document =
        ZelkAIModelCatalogDocument::decode(json::write(fixture(), json::Style::compactOrdered));
    ASSERT_TRUE(document) << document.error();
    EXPECT_EQ(document->ttlSeconds, 21600);
    ASSERT_EQ(document->providers.size(), 1u);
    EXPECT_EQ(document->providers[0].description.en, "Local models");
    ASSERT_EQ(document->models.size(), 2u);

    const ZelkAIModelSpec& full = document->models[0];
    EXPECT_EQ(full.contextWindow, 131072);
    EXPECT_EQ(full.aliases, (std::vector<std::string>{"llama3.2:latest", "llama-3.2"}));
    EXPECT_TRUE(full.capabilities.toolCalling);
    EXPECT_FALSE(full.capabilities.audioOutput);
    ASSERT_TRUE(full.pricing && full.pricing->inputPer1M);
    EXPECT_EQ(*full.pricing->inputPer1M, 0.0);
    ASSERT_TRUE(full.localSpecs && full.localSpecs->quantizations);
    EXPECT_EQ(full.localSpecs->quantizations->size(), 2u);
    EXPECT_EQ(full.localSpecs->kvCacheMbPer4k, 448);
    EXPECT_EQ(full.license, "Llama 3.2 Community");

    const ZelkAIModelSpec& bare = document->models[1];
    EXPECT_FALSE(bare.pricing);
    EXPECT_FALSE(bare.performance);
    EXPECT_FALSE(bare.localSpecs);
    EXPECT_FALSE(bare.releaseDate);
    EXPECT_FALSE(bare.knowledgeCutoff);
    EXPECT_FALSE(bare.license);
}

TEST(CatalogDecoding, NullOptionalsEqualMissingOnesButEmptyLocalSpecsDoNot) {
    Value nulls = fixture();
    for (const char* key :
         {"pricing", "performance", "localSpecs", "releaseDate", "knowledgeCutoff", "license"}) {
        nulls["models"][1][key] = nullptr;
    }
    const auto withNulls =
        ZelkAIModelCatalogDocument::decode(json::write(nulls, json::Style::compactOrdered));
    const auto plain =
        ZelkAIModelCatalogDocument::decode(json::write(fixture(), json::Style::compactOrdered));
    ASSERT_TRUE(withNulls && plain);
    EXPECT_EQ(*withNulls, *plain);

    Value empty = fixture();
    empty["models"][1]["localSpecs"] = Value::object();
    const auto withEmpty =
        ZelkAIModelCatalogDocument::decode(json::write(empty, json::Style::compactOrdered));
    ASSERT_TRUE(withEmpty);
    ASSERT_TRUE(withEmpty->models[1].localSpecs);
    EXPECT_EQ(*withEmpty->models[1].localSpecs, ZelkAILocalModelSpecs{});
    EXPECT_NE(*withEmpty, *plain);

    Value pricing = fixture();
    pricing["models"][1]["pricing"] = json::parse(R"({"currency":"EUR","freeTierAvailable":false})").value();
    const auto priced = ZelkAIModelCatalogDocument::decode(json::write(pricing, json::Style::compactOrdered));
    ASSERT_TRUE(priced && priced->models[1].pricing);
    ZelkAIModelPricing expected;
    expected.currency = "EUR";
    EXPECT_EQ(*priced->models[1].pricing, expected);
}

TEST(CatalogEncoding, RoundTripsAndLeavesAbsentFieldsOut) {
    const auto document =
        ZelkAIModelCatalogDocument::decode(json::write(fixture(), json::Style::compactOrdered));
    ASSERT_TRUE(document);
    const Value encoded = document->toJson();
    const Value& bare = encoded["models"][1];
    for (const char* key :
         {"pricing", "performance", "localSpecs", "releaseDate", "knowledgeCutoff", "license"}) {
        EXPECT_FALSE(bare.contains(key)) << key;
    }
    EXPECT_FALSE(encoded.contains("futureKey"));
    EXPECT_EQ(ZelkAIModelCatalogDocument::fromJson(encoded), *document);
    // A written record never says null: absent optionals of the empty local specs stay out too.
    const std::string text = json::write(encoded, json::Style::compactSorted);
    EXPECT_EQ(text.find("null"), std::string::npos);
}

TEST(CatalogEquality, OneAliasMakesADifferenceAndKeyOrderDoesNot) {
    const auto document =
        ZelkAIModelCatalogDocument::decode(json::write(fixture(), json::Style::compactOrdered));
    ASSERT_TRUE(document);
    // The sorted writer reorders every object's keys.
    const auto reordered =
        ZelkAIModelCatalogDocument::decode(json::write(fixture(), json::Style::compactSorted));
    ASSERT_TRUE(reordered);
    EXPECT_EQ(*reordered, *document);
    EXPECT_EQ(std::hash<ZelkAIModelSpec>{}(reordered->models[0]),
              std::hash<ZelkAIModelSpec>{}(document->models[0]));

    ZelkAIModelCatalogDocument changed = *document;
    changed.models[0].aliases[1] = "llama-3.2-3b";
    EXPECT_NE(changed, *document);
    EXPECT_NE(changed.models[0], document->models[0]);

    const std::unordered_set<ZelkAIProviderSpec> providers(document->providers.begin(),
                                                           document->providers.end());
    EXPECT_TRUE(providers.contains(document->providers[0]));
}

TEST(CatalogOrigin, DecodesOnlyItsExactRawValues) {
    EXPECT_EQ(ZelkAICatalogOrigin::fromRawValue("localCache"), ZelkAICatalogOrigin::localCache);
    EXPECT_FALSE(ZelkAICatalogOrigin::fromRawValue("LocalCache"));
    EXPECT_FALSE(ZelkAICatalogOrigin::fromRawValue("remote "));
    ASSERT_EQ(ZelkAICatalogOrigin::allCases().size(), 3u);
    EXPECT_EQ(ZelkAICatalogOrigin::allCases()[2].rawValue(), "bundled");
}

TEST(CatalogSyncMeta, MinimalRecordDecodesAndWritesBackExactlyItsTwoKeysSorted) {
    const auto meta = json::decodeDocument<ZelkAIModelSyncMeta>(
        R"({"sourceUrl":"https://x.example/m.json","origin":"remote"})");
    ASSERT_TRUE(meta);
    ZelkAIModelSyncMeta expected;
    expected.sourceUrl = "https://x.example/m.json";
    expected.origin = ZelkAICatalogOrigin::remote;
    EXPECT_EQ(*meta, expected);
    EXPECT_EQ(json::write(meta->toJson(), json::Style::prettySorted),
              "{\n  \"origin\" : \"remote\",\n  \"sourceUrl\" : \"https:\\/\\/x.example\\/m.json\"\n}");

    for (const char* broken :
         {R"({"origin":"remote"})", R"({"sourceUrl":"u"})", R"({"sourceUrl":"u","origin":"cache"})",
          R"({"sourceUrl":"u","origin":null})", R"({"sourceUrl":"u","origin":"remote","etag":5})"}) {
        EXPECT_FALSE(json::decodeDocument<ZelkAIModelSyncMeta>(broken)) << broken;
    }
    const auto full = json::decodeDocument<ZelkAIModelSyncMeta>(
        R"({"etag":"\"v1\"","lastSyncedAt":"2026-12-01T08:00:00Z","lastCheckedAt":null,"sourceUrl":"u",)"
        R"("catalogVersion":"7","origin":"bundled","extra":[1]})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->etag, "\"v1\"");
    EXPECT_FALSE(full->lastCheckedAt);
    EXPECT_EQ(full->catalogVersion, "7");
}

} // namespace
} // namespace zelk
