#include <limits>

#include <gtest/gtest.h>

#include "AITestCatalog.hpp"
#include "ZelkbaseUI/AI/ZelkUnifiedCatalogBuilder.hpp"

namespace zelk {
namespace {

using testing::catalogModel;
using testing::discovered;
using testing::pricing;
using Rows = std::vector<ZelkUnifiedModelRowItem>;

Rows build(const ZelkAIModelCatalogDocument& document, const std::vector<ZelkAIDiscoveredLocalModel>& found = {},
           ZelkLanguage language = ZelkLanguage::en, double ram = 16) {
    return ZelkUnifiedCatalogBuilder::buildRows(document, found, language, ram);
}

std::vector<std::string> ids(const Rows& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) {
        out.push_back(row.id);
    }
    return out;
}

const ZelkUnifiedModelRowItem& rowWithId(const Rows& rows, const std::string& id) {
    for (const auto& row : rows) {
        if (row.id == id) {
            return row;
        }
    }
    throw std::runtime_error("no row " + id);
}

TEST(ZelkUnifiedCatalogBuilder, AnEmptyCatalogGivesTheThreeManagedRows) {
    const Rows rows = build({});
    ASSERT_EQ(ids(rows), (std::vector<std::string>{"halvero/halvero-auto", "halvero/halvero-agent-pro",
                                                   "halvero/halvero-doc-fast"}));
    const std::int64_t contexts[] = {200000, 200000, 128000};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].contextWindow, contexts[i]);
        EXPECT_FALSE(rows[i].pricing);
        EXPECT_TRUE(rows[i].supportsTools);
        EXPECT_EQ(rows[i].ramFit, ZelkAIRamFit::cloud);
        EXPECT_TRUE(rows[i].isHalveroManaged);
        EXPECT_EQ(rows[i].vendor, "Halvero");
        EXPECT_EQ(rows[i].sortPriority, static_cast<std::int64_t>(i));
    }
    EXPECT_TRUE(rows[0].isManagedAutoRouter);
    EXPECT_FALSE(rows[1].isManagedAutoRouter);
    EXPECT_FALSE(rows[2].supportsReasoning);
    EXPECT_EQ(rows[0].displayName, "Halvero Auto (Smart Cost Router)");
    EXPECT_EQ(build({}, {}, ZelkLanguage::tr)[0].displayName, "Halvero Auto (Akıllı Maliyet Yönlendirici)");
    EXPECT_EQ(build({}, {}, ZelkLanguage::tr)[1].displayName, "Halvero Agent Pro");
}

TEST(ZelkUnifiedCatalogBuilder, CatalogEntriesShapeTheManagedRowsButNeverPriceTheRouter) {
    ZelkAIModelCatalogDocument document;
    auto fast = catalogModel("halvero/halvero-doc-fast", "halvero", "halvero-doc-fast");
    fast.contextWindow = 64000;
    fast.capabilities.vision = false;
    fast.pricing = pricing(0.2, 0.4);
    auto router = catalogModel("halvero/halvero-auto", "halvero", "halvero-auto");
    router.contextWindow = 100000;
    router.capabilities.vision = true;
    router.pricing = pricing(3, 9);
    document.models = {fast, router};
    const Rows rows = build(document);
    // Both catalog entries stand behind the managed rows and make no rows of their own.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].contextWindow, 64000);
    EXPECT_FALSE(rows[2].supportsVision);
    EXPECT_EQ(rows[2].pricing, pricing(0.2, 0.4));
    EXPECT_EQ(rows[0].contextWindow, 100000);
    EXPECT_TRUE(rows[0].supportsVision);
    EXPECT_FALSE(rows[0].pricing);
    // The catalog's flags win over the defaults, tools included.
    EXPECT_FALSE(rows[0].supportsTools);
}

TEST(ZelkUnifiedCatalogBuilder, GatewayModelsOfTheCatalog) {
    ZelkAIModelCatalogDocument document;
    document.models = {catalogModel("x/pro", "HALVERO", "halvero-agent-pro"),
                       catalogModel("halvero/other", "Halvero", "halvero-other")};
    const Rows rows = build(document);
    ASSERT_EQ(rows.size(), 4u);
    const auto& other = rowWithId(rows, "halvero/other");
    EXPECT_TRUE(other.isHalveroManaged);
    EXPECT_FALSE(other.isManagedAutoRouter);
    EXPECT_EQ(other.sortPriority, 100);
}

TEST(ZelkUnifiedCatalogBuilder, UncataloguedLocalModelsBecomeInstalledRows) {
    const Rows rows = build({}, {discovered("lmstudio", "phi-4"), discovered("ollama", "qwen3:8b", 5'000'000'000)});
    ASSERT_EQ(rows.size(), 5u);
    const auto& qwen = rowWithId(rows, "ollama/qwen3:8b");
    EXPECT_EQ(qwen.vendor, "Ollama");
    EXPECT_EQ(qwen.tags, (std::vector<std::string>{"local", "installed", "ollama"}));
    EXPECT_EQ(qwen.ollamaTag, "qwen3:8b");
    EXPECT_EQ(qwen.contextWindow, 0);
    EXPECT_EQ(qwen.ramFit, ZelkAIRamFit::comfortable);
    EXPECT_EQ(qwen.localSizeBytes, 5'000'000'000);
    EXPECT_EQ(qwen.sortPriority, 11);
    EXPECT_TRUE(qwen.isLocal && qwen.isInstalledLocally && qwen.supportsTools);
    EXPECT_EQ(qwen.summaryText, "Installed locally on this computer (ollama). 100% offline.");
    const auto& phi = rowWithId(rows, "lmstudio/phi-4");
    EXPECT_EQ(phi.vendor, "LM Studio");
    EXPECT_FALSE(phi.ollamaTag);
    EXPECT_EQ(phi.sortPriority, 10);
    EXPECT_EQ(build({}, {discovered("ollama", "x")}, ZelkLanguage::tr)[3].summaryText,
              "Bu bilgisayarda yerel olarak kurulu (ollama). %100 çevrimdışı.");
}

TEST(ZelkUnifiedCatalogBuilder, DuplicatesAcrossSourcesCollapseToTheFirst) {
    auto upper = discovered("Ollama", "Qwen3:8B");
    auto lower = discovered("ollama", "qwen3:8b");
    ZelkAIModelCatalogDocument document;
    document.models = {catalogModel("catalog/qwen", "ollama", "QWEN3:8b", "local")};
    const Rows rows = build(document, {upper, lower});
    // One row for the two finds that differ in case, and none for the catalog entry they shadow.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3].id, upper.id);
}

TEST(ZelkUnifiedCatalogBuilder, ACatalogModelIsInstalledThroughItsOllamaTag) {
    ZelkAIModelCatalogDocument document;
    auto llama = catalogModel("meta/llama3.2", "meta", "llama-3.2-3b", "local", 7);
    llama.localSpecs = ZelkAILocalModelSpecs{};
    llama.localSpecs->ollamaTag = "Llama3.2";
    llama.localSpecs->minRamGb = 6;
    document.models = {llama};
    auto match = llama;
    const Rows rows = build(document, {discovered("ollama", "llama3.2", 2'000'000'000)});
    const auto& row = rowWithId(rows, "meta/llama3.2");
    EXPECT_TRUE(row.isInstalledLocally);
    EXPECT_EQ(row.localSizeBytes, 2'000'000'000);
    EXPECT_EQ(row.sortPriority, 27);
    EXPECT_EQ(row.minRamGb, 6);
    EXPECT_EQ(row.ramFit, ZelkAIRamFit::comfortable);
    EXPECT_EQ(row.tags.back(), "family");
    // Found through its catalog match, the discovered copy adds no row of its own.
    const Rows matched = build(document, {discovered("ollama", "other-name", 1, match)});
    EXPECT_TRUE(rowWithId(matched, "meta/llama3.2").isInstalledLocally);
    EXPECT_EQ(matched.size(), 4u);
}

TEST(ZelkUnifiedCatalogBuilder, PriorityBandsAndTheNameOrderWithinABand) {
    ZelkAIModelCatalogDocument document;
    auto localSpec = catalogModel("local/five", "local", "five", "local", 5);
    document.models = {catalogModel("cloud/five", "c", "five", "cloud", 5), localSpec,
                       catalogModel("b-model", "c", "b", "cloud", 50), catalogModel("A-model", "c", "a", "cloud", 50)};
    document.models[2].displayName = "b model";
    document.models[3].displayName = "A model";
    const Rows rows = build(document);
    EXPECT_EQ(rowWithId(rows, "cloud/five").sortPriority, 105);
    EXPECT_EQ(rowWithId(rows, "local/five").sortPriority, 205);
    // A lower-case b sorts after a capital A: the comparison is localized, not by code point.
    EXPECT_EQ(ids(rows), (std::vector<std::string>{"halvero/halvero-auto", "halvero/halvero-agent-pro",
                                                   "halvero/halvero-doc-fast", "cloud/five", "A-model", "b-model",
                                                   "local/five"}));
}

TEST(ZelkUnifiedCatalogBuilder, AnExtremeSortOrderSaturatesInsteadOfWrapping) {
    ZelkAIModelCatalogDocument document;
    document.models = {catalogModel("late", "c", "late", "cloud", std::numeric_limits<std::int64_t>::max()),
                       catalogModel("early", "c", "early", "cloud", std::numeric_limits<std::int64_t>::min())};
    const Rows rows = build(document);
    EXPECT_EQ(rowWithId(rows, "late").sortPriority, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(rows.back().id, "late");
    EXPECT_EQ(rows.front().id, "early");
}

TEST(ZelkUnifiedModelRowItem, MatchesTheCategoryThenTheQuery) {
    const Rows rows = build({}, {discovered("ollama", "qwen3:8b")});
    const auto& pro = rows[1];
    const auto& local = rowWithId(rows, "ollama/qwen3:8b");
    struct Case {
        const ZelkUnifiedModelRowItem* row;
        ZelkAIModelFilterCategory category;
        std::string query;
        bool expected;
    };
    const Case cases[] = {
        {&pro, ZelkAIModelFilterCategory::all, "", true},
        {&pro, ZelkAIModelFilterCategory::all, "  \n AGENT \t", true},
        {&pro, ZelkAIModelFilterCategory::all, "coding", true}, // a tag
        {&pro, ZelkAIModelFilterCategory::all, "gemini", false},
        {&pro, ZelkAIModelFilterCategory::halvero, "", true},
        {&pro, ZelkAIModelFilterCategory::cloud, "pro", true},
        {&pro, ZelkAIModelFilterCategory::local, "", false},
        {&local, ZelkAIModelFilterCategory::cloud, "", false},
        {&local, ZelkAIModelFilterCategory::cloud, "qwen", false},
        {&local, ZelkAIModelFilterCategory::installed, "QWEN", true},
        {&local, ZelkAIModelFilterCategory::reasoning, "", false},
        {&rows[0], ZelkAIModelFilterCategory::vision, "router", true},
        {&rows[2], ZelkAIModelFilterCategory::reasoning, "", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.row->matches(c.category, c.query), c.expected)
            << c.row->id << " " << c.category.rawValue() << " '" << c.query << "'";
    }
}

TEST(ZelkAIModelFilterCategory, RawValuesTitlesAndOrder) {
    std::vector<std::string> raws;
    for (auto category : ZelkAIModelFilterCategory::allCases()) {
        raws.emplace_back(category.rawValue());
        EXPECT_EQ(ZelkAIModelFilterCategory::fromRawValue(category.rawValue()), category);
    }
    EXPECT_EQ(raws, (std::vector<std::string>{"all", "halvero", "cloud", "local", "installed", "reasoning", "vision"}));
    EXPECT_FALSE(ZelkAIModelFilterCategory::fromRawValue("All"));
    EXPECT_EQ(ZelkAIModelFilterCategory(ZelkAIModelFilterCategory::reasoning).title(ZelkLanguage::tr), "Akıl Yürütme");
    EXPECT_EQ(ZelkAIModelFilterCategory(ZelkAIModelFilterCategory::halvero).title(ZelkLanguage::tr), "Halvero");
    EXPECT_EQ(ZelkAIModelFilterCategory(ZelkAIModelFilterCategory::all).title(ZelkLanguage::en), "All");
}

} // namespace
} // namespace zelk
