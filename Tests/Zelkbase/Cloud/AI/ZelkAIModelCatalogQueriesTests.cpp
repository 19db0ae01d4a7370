#include <gtest/gtest.h>

#include <string>

#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogDocument.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIRamFit.hpp"

namespace zelk {
namespace {

ZelkAIModelSpec model(std::string id, std::string deployment = "cloud") {
    ZelkAIModelSpec entry;
    entry.id = std::move(id);
    entry.deployment = std::move(deployment);
    return entry;
}

ZelkAIModelSpec localModel(std::optional<double> minRam, std::optional<double> recommendedRam) {
    ZelkAIModelSpec entry = model("local", "local");
    entry.localSpecs = ZelkAILocalModelSpecs{};
    entry.localSpecs->minRamGb = minRam;
    entry.localSpecs->recommendedRamGb = recommendedRam;
    return entry;
}

TEST(ZelkAILocalizedText, PicksTheLanguageSideAndFallsBackOnlyWhenEmpty) {
    const ZelkAILocalizedText both{"Merhaba", "Hello"};
    EXPECT_EQ(both.resolved(ZelkLanguage::tr), "Merhaba");
    EXPECT_EQ(both.resolved(ZelkLanguage::en), "Hello");
    EXPECT_EQ(both.resolved(ZelkLanguage::de), "Hello");
    EXPECT_EQ(both.resolved(ZelkLanguage::ja), "Hello");
    EXPECT_EQ((ZelkAILocalizedText{"", "Hello"}).resolved(ZelkLanguage::tr), "Hello");
    EXPECT_EQ((ZelkAILocalizedText{"Merhaba", ""}).resolved(ZelkLanguage::en), "Merhaba");
    EXPECT_EQ((ZelkAILocalizedText{" ", "Hello"}).resolved(ZelkLanguage::tr), " ");
    EXPECT_EQ((ZelkAILocalizedText{"", ""}).resolved(ZelkLanguage::tr), "");
}

TEST(ZelkAILocalizedList, TakesWholeListsNeverMixingSides) {
    const ZelkAILocalizedList trOnly{{"Hızlı", "Ucuz"}, {}};
    EXPECT_EQ(trOnly.resolved(ZelkLanguage::en), (std::vector<std::string>{"Hızlı", "Ucuz"}));
    EXPECT_EQ((ZelkAILocalizedList{{}, {}}).resolved(ZelkLanguage::tr), std::vector<std::string>{});
    EXPECT_EQ((ZelkAILocalizedList{{"A"}, {"B", "C"}}).resolved(ZelkLanguage::tr),
              std::vector<std::string>{"A"});
    EXPECT_EQ((ZelkAILocalizedList{{}, {"B"}}).resolved(ZelkLanguage::tr), std::vector<std::string>{"B"});
}

TEST(ZelkAIModelSpec, LocalMeansLowerCasedLocalUntrimmed) {
    for (const char* local : {"local", "Local", "LOCAL"}) {
        EXPECT_TRUE(model("m", local).isLocal()) << local;
    }
    for (const char* other : {"", "local ", " local", "cloud", "localhost"}) {
        EXPECT_FALSE(model("m", other).isLocal()) << other;
    }
    ZelkAIProviderSpec provider;
    provider.deployment = "LoCaL";
    EXPECT_TRUE(provider.isLocal());
    provider.deployment = "";
    EXPECT_FALSE(provider.isLocal());
}

TEST(ZelkAIModelPricing, FreeOnlyOnInputAndOutputPrices) {
    struct Row {
        std::optional<double> input, output, cached;
        bool freeTier, isFree;
    };
    for (const Row& row :
         {Row{0.0, std::nullopt, 5.0, false, true}, Row{std::nullopt, 0.5, std::nullopt, true, false},
          Row{std::nullopt, std::nullopt, std::nullopt, false, true},
          Row{std::nullopt, std::nullopt, std::nullopt, true, true}, Row{0.0, 0.0, 1.0, false, true},
          Row{0.01, 0.0, std::nullopt, true, false}}) {
        ZelkAIModelPricing pricing;
        pricing.inputPer1M = row.input;
        pricing.outputPer1M = row.output;
        pricing.cachedInputPer1M = row.cached;
        pricing.freeTierAvailable = row.freeTier;
        EXPECT_EQ(pricing.isFree(), row.isFree) << row.input.value_or(-1) << " " << row.output.value_or(-1);
    }
}

TEST(ZelkAIModelSpec, RamFitGradesAgainstTheDefaultsAndTheBoundaries) {
    struct Row {
        std::optional<double> minimum, recommended;
        double host;
        ZelkAIRamFit expected;
    };
    const std::optional<double> none;
    for (const Row& row : {
             Row{none, none, 16, ZelkAIRamFit::comfortable},
             Row{none, none, 12, ZelkAIRamFit::comfortable},
             Row{none, none, 10, ZelkAIRamFit::tight},
             Row{none, none, 8, ZelkAIRamFit::tight},
             Row{none, none, 7.5, ZelkAIRamFit::exceeds},
             Row{6.0, none, 9, ZelkAIRamFit::comfortable},
             Row{6.0, none, 6, ZelkAIRamFit::tight},
             Row{none, 10.0, 9, ZelkAIRamFit::tight},
             // A recommendation below the minimum is tested first.
             Row{16.0, 4.0, 5, ZelkAIRamFit::comfortable},
             Row{16.0, 4.0, 3, ZelkAIRamFit::exceeds},
             Row{none, none, 0, ZelkAIRamFit::exceeds},
         }) {
        EXPECT_EQ(localModel(row.minimum, row.recommended).ramFit(row.host), row.expected)
            << row.minimum.value_or(-1) << "/" << row.recommended.value_or(-1) << " on " << row.host;
    }
    ZelkAIModelSpec cloudWithSpecs = localModel(1.0, 1.0);
    cloudWithSpecs.deployment = "cloud";
    EXPECT_EQ(cloudWithSpecs.ramFit(64), ZelkAIRamFit::cloud);
    EXPECT_EQ(model("bare", "local").ramFit(64), ZelkAIRamFit::cloud);
}

TEST(ZelkAIRamFit, RawValuesAndHostMemory) {
    EXPECT_EQ(ZelkAIRamFit::fromRawValue("tight"), ZelkAIRamFit::tight);
    EXPECT_FALSE(ZelkAIRamFit::fromRawValue("Tight"));
    EXPECT_EQ(ZelkAIRamFit(ZelkAIRamFit::cloud).rawValue(), "cloud");
    EXPECT_EQ(zelkAIHostRamGB([] { return std::optional<std::uint64_t>(16ull << 30); }), 16.0);
    EXPECT_EQ(zelkAIHostRamGB([] { return std::optional<std::uint64_t>(); }), 0.0);
    // This machine's own memory is read from the kernel.
    const auto bytes = zelkAIHostPhysicalMemoryBytes();
    ASSERT_TRUE(bytes);
    EXPECT_GT(*bytes, 64ull << 20);
}

ZelkAIModelCatalogDocument lookupCatalog() {
    ZelkAIModelCatalogDocument document;
    ZelkAIProviderSpec openai;
    openai.id = "OpenAI";
    document.providers = {openai};
    ZelkAIModelSpec a = model("alpha");
    a.apiModelId = "alpha-api";
    a.aliases = {"Beta", "gamma"};
    a.providerId = "openai";
    a.recommendedFor = {"coding"};
    a.capabilities.toolCalling = true;
    ZelkAIModelSpec b = model("beta", "Local");
    b.providerId = "ollama";
    b.recommendedFor = {"Coding", "chat"};
    b.capabilities.vision = true;
    ZelkAIModelSpec padded = model("padded ");
    padded.providerId = "OPENAI";
    padded.capabilities.toolCalling = true;
    padded.capabilities.vision = true;
    ZelkAIModelSpec empty = model("");
    document.models = {a, b, padded, empty};
    return document;
}

TEST(ZelkAIModelCatalogDocument, ModelLookupTrimsTheArgumentAndTakesTheFirstMatchOfAnyField) {
    const ZelkAIModelCatalogDocument document = lookupCatalog();
    EXPECT_EQ(document.model(" \n ALPHA\t")->id, "alpha");
    EXPECT_EQ(document.model("Alpha-API")->id, "alpha");
    EXPECT_EQ(document.model("GAMMA")->id, "alpha");
    // An alias of an earlier model beats the id of a later one.
    EXPECT_EQ(document.model("beta")->id, "alpha");
    EXPECT_FALSE(document.model(""));
    EXPECT_FALSE(document.model("   "));
    EXPECT_FALSE(document.model("padded"));
    EXPECT_FALSE(document.model("padded "));
    EXPECT_FALSE(document.model("delta"));
}

TEST(ZelkAIModelCatalogDocument, ProviderLookupIgnoresCaseButNotSpaces) {
    const ZelkAIModelCatalogDocument document = lookupCatalog();
    EXPECT_EQ(document.provider("openai")->id, "OpenAI");
    EXPECT_FALSE(document.provider(" openai"));
    EXPECT_FALSE(document.provider("ollama"));
}

TEST(ZelkAIModelCatalogDocument, FilteredListKeepsDocumentOrder) {
    const ZelkAIModelCatalogDocument document = lookupCatalog();
    const auto ids = [](const std::vector<ZelkAIModelSpec>& models) {
        std::vector<std::string> out;
        for (const auto& m : models) {
            out.push_back(m.id);
        }
        return out;
    };
    using Ids = std::vector<std::string>;
    const std::optional<std::string> none;
    EXPECT_EQ(ids(document.modelsMatching(none, none, none, false, false)),
              (Ids{"alpha", "beta", "padded ", ""}));
    EXPECT_EQ(ids(document.modelsMatching("", "", "", false, false)).size(), 4u);
    EXPECT_EQ(ids(document.modelsMatching("OpenAI", none, none, false, false)), (Ids{"alpha", "padded "}));
    EXPECT_EQ(ids(document.modelsMatching(none, "LOCAL", none, false, false)), (Ids{"beta"}));
    // The use case compares exactly.
    EXPECT_EQ(ids(document.modelsMatching(none, none, "coding", false, false)), (Ids{"alpha"}));
    EXPECT_EQ(ids(document.modelsMatching(none, none, "Coding", false, false)), (Ids{"beta"}));
    EXPECT_EQ(ids(document.modelsMatching(none, none, none, true, false)), (Ids{"alpha", "padded "}));
    EXPECT_EQ(ids(document.modelsMatching(none, none, none, true, true)), (Ids{"padded "}));
    EXPECT_EQ(ids(document.modelsMatching("openai", "cloud", "chat", false, false)), Ids{});
}

} // namespace
} // namespace zelk
