#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "AITestCatalog.hpp"
#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClient.hpp"
#include "Zelkbase/Cloud/Credits/GatewayFake.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "ZelkbaseUI/AI/ZelkAISettingsCardRules.hpp"
#include "ZelkbaseUI/AI/ZelkUnifiedCatalogBuilder.hpp"

namespace zelk {
namespace {

namespace Rules = ZelkAISettingsCardRules;
using testing::catalogModel;
using testing::catalogProvider;
using testing::discovered;
using testing::pricing;
using Row = ZelkUnifiedModelRowItem;
using Rows = std::vector<Row>;

constexpr std::string_view gateway = "https://api.halvero.com";
const std::string gatewayChat = "https://api.halvero.com/v1/ai/chat/completions";

Rows build(const ZelkAIModelCatalogDocument& document, const std::vector<ZelkAIDiscoveredLocalModel>& found = {}) {
    return ZelkUnifiedCatalogBuilder::buildRows(document, found, ZelkLanguage::en, 16);
}

Row cloudRow(std::optional<ZelkAIModelPricing> price) {
    Row row;
    row.id = "x/y";
    row.pricing = price;
    return row;
}

TEST(ZelkAISettingsCardRules, PriceLabelsAtTheirBoundaries) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        std::optional<ZelkAIModelPricing> price;
        std::string english;
    };
    const Case cases[] = {
        {pricing(0.35, 1), "Very Economical"},
        {pricing(0.36, 1), "Economical"},
        {pricing(1.25, 1), "Economical"},
        {pricing(4, 1), "Standard"},
        {pricing(4.01, 1), "Premium"},
        {pricing(std::nullopt, 2), "Very Economical"},
        {pricing(0, 2), "Very Economical"},
        {pricing(std::nullopt, std::nullopt), "Free"},
        {pricing(0, 0), "Free"},
        {pricing(nan, 1), "Premium"},
        {std::nullopt, "Credits / API"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Rules::priceLabel(cloudRow(c.price), ZelkLanguage::en), c.english)
            << (c.price && c.price->inputPer1M ? *c.price->inputPer1M : -1);
    }
    EXPECT_EQ(Rules::priceLabel(cloudRow(pricing(4.01, 1)), ZelkLanguage::tr), "Üst Düzey");
    Row local = cloudRow(pricing(9, 9));
    local.isLocal = true;
    EXPECT_EQ(Rules::priceLabel(local, ZelkLanguage::tr), "Ücretsiz · Yerel");
    const Rows managed = build({});
    EXPECT_EQ(Rules::priceLabel(managed[0], ZelkLanguage::en), "Smart · Economical");
    EXPECT_EQ(Rules::priceLabel(managed[1], ZelkLanguage::tr), "Kredi / Anahtar");
}

TEST(ZelkAISettingsCardRules, ChipSetsOfARow) {
    auto chips = [](Row row) {
        std::vector<std::string> texts;
        for (const auto& chip : Rules::rowChips(row, ZelkLanguage::en)) {
            texts.push_back(chip.text + "/" + std::string(Rules::tintName(chip.tint)));
        }
        return texts;
    };
    Row row = cloudRow(std::nullopt);
    row.isLocal = true;
    row.minRamGb = 7.5;
    row.ramFit = ZelkAIRamFit::tight;
    row.localSizeBytes = 1 << 30;
    row.supportsVision = true;
    row.supportsReasoning = true;
    EXPECT_EQ(chips(row), (std::vector<std::string>{"Free · Local/success", "8+ GB RAM/warning",
                                                    "Vision & Deep Thinking/accent"}));
    // No minimum: the size chip stands in for the memory chip.
    row.minRamGb = 0;
    row.supportsReasoning = false;
    EXPECT_EQ(chips(row), (std::vector<std::string>{"Free · Local/success", "1.0 GB/success", "Vision/textSecondary"}));
    row.localSizeBytes.reset();
    row.supportsVision = false;
    row.supportsReasoning = true;
    EXPECT_EQ(chips(row), (std::vector<std::string>{"Free · Local/success", "Deep Thinking/accent"}));
    row.supportsReasoning = false;
    row.isLocal = false;
    EXPECT_EQ(chips(row), (std::vector<std::string>{"Credits / API/textSecondary"}));
}

TEST(ZelkAISettingsCardRules, TheMemoryChipRoundsHalvesUpAndSurvivesAbsurdMinimums) {
    struct Case {
        double minimum;
        ZelkAIRamFit fit;
        std::optional<std::string> text;
        Rules::Tint tint;
    };
    const Case cases[] = {
        {7.5, ZelkAIRamFit::comfortable, "8+ GB RAM", Rules::Tint::success},
        {7.6, ZelkAIRamFit::exceeds, "8+ GB RAM", Rules::Tint::danger},
        {7.4, ZelkAIRamFit::cloud, "7+ GB RAM", Rules::Tint::textSecondary},
        {0, ZelkAIRamFit::tight, std::nullopt, Rules::Tint::warning},
        {-3, ZelkAIRamFit::tight, std::nullopt, Rules::Tint::warning},
        {std::numeric_limits<double>::quiet_NaN(), ZelkAIRamFit::tight, std::nullopt, Rules::Tint::warning},
        {std::numeric_limits<double>::infinity(), ZelkAIRamFit::tight, std::nullopt, Rules::Tint::warning},
        {9.3e18, ZelkAIRamFit::tight, std::nullopt, Rules::Tint::warning},
    };
    for (const auto& c : cases) {
        Row row;
        row.minRamGb = c.minimum;
        row.ramFit = c.fit;
        const auto chip = Rules::memoryChip(row);
        ASSERT_EQ(chip.has_value(), c.text.has_value()) << c.minimum;
        if (chip) {
            EXPECT_EQ(chip->text, *c.text);
            EXPECT_EQ(chip->tint, c.tint);
        }
    }
}

TEST(ZelkAISettingsCardRules, QuickPicksFromOnlyTheManagedRows) {
    const Rows rows = build({});
    const auto tiles = Rules::quickPickTiles(rows, "", ZelkLanguage::en);
    ASSERT_EQ(tiles.size(), 1u);
    EXPECT_EQ(tiles[0].pick, Rules::QuickPick::automatic);
    EXPECT_EQ(rows[tiles[0].row].id, "halvero/halvero-auto");
    EXPECT_EQ(tiles[0].badge, "Recommended");
    EXPECT_FALSE(tiles[0].isSelected);
    const auto selected = Rules::quickPickTiles(rows, " HALVERO-AUTO\n", ZelkLanguage::tr);
    EXPECT_TRUE(selected[0].isSelected);
    EXPECT_EQ(selected[0].badge, "✓ Seçili");
    EXPECT_EQ(selected[0].badgeTint, Rules::Tint::success);
    EXPECT_EQ(selected[0].title, "Otomatik");
}

TEST(ZelkAISettingsCardRules, QuickPicksFallBackThroughTheirCandidates) {
    ZelkAIModelCatalogDocument document;
    document.models = {catalogModel("google/gemini-2.5-flash", "google", "gemini-2.5-flash"),
                       catalogModel("openai/gpt-5", "openai", "gpt-5"),
                       catalogModel("ollama/qwen3:8b", "ollama", "qwen3:8b", "local")};
    Rows rows = build(document);
    auto tiles = Rules::quickPickTiles(rows, "", ZelkLanguage::en);
    ASSERT_EQ(tiles.size(), 4u);
    EXPECT_EQ(rows[tiles[1].row].id, "google/gemini-2.5-flash");
    EXPECT_EQ(tiles[1].badgeTint, Rules::Tint::accentCyan);
    EXPECT_EQ(rows[tiles[2].row].id, "openai/gpt-5");
    EXPECT_EQ(tiles[2].badgeTint, Rules::Tint::accent);
    EXPECT_EQ(rows[tiles[3].row].id, "ollama/qwen3:8b");
    EXPECT_EQ(tiles[3].badge, "Offline");
    // An installed local model wins the free tile even when no candidate names it.
    rows = build(document, {discovered("lmstudio", "mistral-small")});
    tiles = Rules::quickPickTiles(rows, "", ZelkLanguage::en);
    EXPECT_EQ(rows[tiles[3].row].id, "lmstudio/mistral-small");
    EXPECT_EQ(tiles[3].badge, "Ready on this computer");
    EXPECT_EQ(Rules::quickPickTiles(rows, "", ZelkLanguage::tr)[3].badge, "Bu bilgisayarda hazır");
}

TEST(ZelkAISettingsCardRules, SelectionAndTheActiveModelName) {
    ZelkAIModelCatalogDocument document;
    auto local = catalogModel("meta/llama", "ollama", "llama-3.2", "local");
    local.localSpecs = ZelkAILocalModelSpecs{};
    local.localSpecs->ollamaTag = "llama3.2";
    document.models = {local};
    const Rows rows = build(document);
    EXPECT_EQ(Rules::activeModelName(rows, "  HALVERO-AUTO "), "Halvero Auto (Smart Cost Router)");
    EXPECT_EQ(Rules::activeModelName(rows, ""), "Halvero Auto");
    EXPECT_EQ(Rules::activeModelName(rows, " my-model "), " my-model ");
    EXPECT_TRUE(Rules::isRowSelected(rows.back(), "Llama3.2"));
    EXPECT_TRUE(Rules::isRowSelected(rows.back(), "META/LLAMA"));
    EXPECT_FALSE(Rules::isRowSelected(rows.back(), ""));
}

TEST(ZelkAISettingsCardRules, WhatChoosingARowWrites) {
    ZelkAIModelCatalogDocument document;
    document.providers = {catalogProvider("openai", "openai-compatible", "https://api.openai.com/v1/"),
                          catalogProvider("mirror", "openai-compatible", "https://llm.example.net/v1/"),
                          catalogProvider("anthropic", "anthropic", "https://api.anthropic.com")};
    auto ollama = catalogModel("ollama/qwen", "ollama", "qwen3-8b", "local");
    ollama.localSpecs = ZelkAILocalModelSpecs{};
    ollama.localSpecs->ollamaTag = "qwen3:8b";
    document.models = {catalogModel("openai/gpt-5-mini", "openai", "gpt-5-mini"),
                       catalogModel("mirror/m", "mirror", "m-1"),
                       catalogModel("anthropic/claude", "anthropic", "claude-x"), ollama};
    const Rows rows = build(document, {discovered("lmstudio", "phi-4")});
    auto row = [&](const std::string& id) {
        for (const auto& r : rows) {
            if (r.id == id) {
                return r;
            }
        }
        throw std::runtime_error(id);
    };
    struct Case {
        std::string row;
        ZelkAIProvider current;
        ZelkAIConfig expected;
        std::optional<std::string> confirm;
    };
    const Case cases[] = {
        {"halvero/halvero-auto", ZelkAIProvider::openAI,
         ZelkAIConfig(ZelkAIProvider::halveroCredits, gatewayChat, "halvero-auto"), {}},
        {"ollama/qwen", ZelkAIProvider::halveroCredits,
         ZelkAIConfig(ZelkAIProvider::ollamaLocal, "http://127.0.0.1:11434/api/chat", "qwen3:8b"), {}},
        {"lmstudio/phi-4", ZelkAIProvider::halveroCredits,
         ZelkAIConfig(ZelkAIProvider::openAI, "http://127.0.0.1:1234/v1/chat/completions", "phi-4"), {}},
        {"openai/gpt-5-mini", ZelkAIProvider::halveroCredits,
         ZelkAIConfig(ZelkAIProvider::halveroCredits, gatewayChat, "openai/gpt-5-mini"), {}},
        // The public service's own host needs no confirmation; one slash joins base and path.
        {"openai/gpt-5-mini", ZelkAIProvider::openAI,
         ZelkAIConfig(ZelkAIProvider::openAI, "https://api.openai.com/v1/chat/completions", "gpt-5-mini"), {}},
        {"mirror/m", ZelkAIProvider::openAI,
         ZelkAIConfig(ZelkAIProvider::openAI, "https://llm.example.net/v1/chat/completions", "m-1"),
         "llm.example.net"},
        {"anthropic/claude", ZelkAIProvider::ollamaLocal,
         ZelkAIConfig(ZelkAIProvider::openAI, "https://api.openai.com/v1/chat/completions", "claude-x"), {}},
    };
    for (const auto& c : cases) {
        const auto selection = Rules::modelSelection(row(c.row), c.current, document, gateway);
        EXPECT_EQ(selection.config, c.expected) << c.row << " → " << selection.config.endpointURL;
        EXPECT_EQ(selection.hostToConfirm, c.confirm) << c.row;
    }
}

TEST(ZelkAISettingsCardRules, AnInstalledLMStudioModelAnswersWithoutAKeyAndNoKeyArrives) {
    // The card's LM Studio row, its server a loopback fake; with a key given and without.
    testing::TempHome home;
    testing::GatewayFake lmStudio;
    lmStudio.reply("POST", "/v1/chat/completions", {200, R"({"choices":[{"message":{"content":"local ok"}}]})"});
    ZelkAIModelCatalogDocument document;
    document.providers = {catalogProvider("lmstudio", "openai-compatible", lmStudio.base() + "/v1/")};
    const Rows rows = build(document, {discovered("lmstudio", "phi-4")});
    const auto found = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r.id == "lmstudio/phi-4"; });
    ASSERT_NE(found, rows.end());
    const auto selection = Rules::modelSelection(*found, ZelkAIProvider::halveroCredits, document, gateway);
    ASSERT_EQ(selection.config.endpointURL, lmStudio.base() + "/v1/chat/completions");
    EXPECT_FALSE(Rules::mayReceiveOwnKey(selection.config));
    auto manager = std::make_shared<ZelkCreditsAccountManager>(home.path() / "acc", std::nullopt, std::string(gateway));
    const ZelkAIClient client(nullptr, manager, [](std::optional<double>, std::optional<double>) {},
                              ZelkAIClient::Limits{std::chrono::seconds(5), std::chrono::seconds(5)});
    for (const std::optional<std::string>& key : {std::optional<std::string>(), std::optional<std::string>("sk-own")}) {
        SCOPED_TRACE(key.value_or("no key"));
        EXPECT_EQ(client.complete("sys", "hi", selection.config, key), "local ok");
    }
    const auto requests = lmStudio.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        EXPECT_FALSE(request.hasHeader("Authorization")) << "a key reached the local server";
    }
}

TEST(ZelkAISettingsCardRules, ProviderTilesResetTheConfigurationAndPickACategory) {
    auto check = [](ZelkAIProvider provider, bool local, std::string_view category, std::string_view model) {
        const auto selection = Rules::providerSelection(provider, local);
        EXPECT_EQ(selection.category.rawValue(), category);
        EXPECT_EQ(selection.config.model, model);
        EXPECT_EQ(selection.config.endpointURL, provider.defaultEndpoint());
        EXPECT_EQ(selection.config.provider, provider);
    };
    check(ZelkAIProvider::halveroCredits, true, "halvero", "halvero-auto");
    check(ZelkAIProvider::openAI, true, "cloud", "gpt-4o-mini");
    check(ZelkAIProvider::ollamaLocal, true, "installed", "llama3.2");
    check(ZelkAIProvider::ollamaLocal, false, "local", "llama3.2");
    EXPECT_EQ(Rules::providerTileSubtitle(ZelkAIProvider::halveroCredits, ZelkDistributionChannel::appStore,
                                          ZelkLanguage::tr),
              "Ortak Bulut Cüzdanı");
    EXPECT_EQ(Rules::providerTileSubtitle(ZelkAIProvider::halveroCredits, ZelkDistributionChannel::directWeb,
                                          ZelkLanguage::tr),
              zelkAIPortalHost());
}

TEST(ZelkAISettingsCardRules, WhereTheUsersKeyAndTheAccountTokenMayGo) {
    struct KeyCase {
        ZelkAIProvider provider;
        std::string endpoint;
        bool mayReceive;
    };
    const KeyCase keys[] = {
        {ZelkAIProvider::openAI, "https://api.openai.com/v1/chat/completions", true},
        {ZelkAIProvider::openAI, "https://llm.example.net/v1/chat/completions", true},
        {ZelkAIProvider::openAI, "http://llm.example.net/v1/chat/completions", false},
        {ZelkAIProvider::openAI, "http://127.0.0.1:1234/v1/chat/completions", false},
        {ZelkAIProvider::openAI, "https://localhost:8443/v1/chat/completions", false},
        {ZelkAIProvider::openAI, "not a url", false},
        {ZelkAIProvider::ollamaLocal, "https://api.openai.com/v1/chat/completions", false},
    };
    for (const auto& c : keys) {
        EXPECT_EQ(Rules::mayReceiveOwnKey(ZelkAIConfig(c.provider, c.endpoint, "m")), c.mayReceive) << c.endpoint;
    }
    struct TokenCase {
        std::string endpoint;
        std::string gatewayBase;
        bool isGateway;
    };
    const TokenCase tokens[] = {
        {gatewayChat, std::string(gateway), true},
        {"https://API.halvero.com:443/v1/ai/chat/completions", std::string(gateway), true},
        {"http://api.halvero.com/v1/ai/chat/completions", std::string(gateway), false},
        {"https://api.halvero.com.evil.net/v1", std::string(gateway), false},
        {"https://api.halvero.com:8443/v1", std::string(gateway), false},
        {"http://127.0.0.1:4100/v1/ai/chat/completions", "http://127.0.0.1:4100", true},
        {"http://127.0.0.1:4101/v1/ai/chat/completions", "http://127.0.0.1:4100", false},
        {"", std::string(gateway), false},
    };
    for (const auto& c : tokens) {
        EXPECT_EQ(Rules::isGatewayOrigin(c.endpoint, c.gatewayBase), c.isGateway) << c.endpoint;
    }
    const auto warning = Rules::accountTokenWarning(
        ZelkAIConfig(ZelkAIProvider::halveroCredits, "http://api.halvero.com/v1", "m"), gateway, ZelkLanguage::en);
    ASSERT_TRUE(warning);
    EXPECT_NE(warning->find("account token is not sent"), std::string::npos);
    EXPECT_FALSE(Rules::accountTokenWarning(ZelkAIConfig(ZelkAIProvider::halveroCredits, gatewayChat, "m"), gateway,
                                            ZelkLanguage::en));
    EXPECT_FALSE(Rules::accountTokenWarning(ZelkAIConfig(ZelkAIProvider::openAI, "http://x", "m"), gateway,
                                            ZelkLanguage::en));
}

TEST(ZelkAISettingsCardRules, CatalogSummaryLine) {
    EXPECT_EQ(Rules::catalogSummary("fallback", 3, 0, ZelkLanguage::en), "fallback · 3 models · 0 local installed");
    EXPECT_EQ(Rules::catalogSummary("2026.1", 1, 2, ZelkLanguage::en), "2026.1 · 1 models · 2 local installed");
    EXPECT_EQ(Rules::catalogSummary("2026.1", 1, 2, ZelkLanguage::tr), "2026.1 · 1 model · 2 yerel yüklü");
}

TEST(ZelkAISettingsCardRules, CreditsSectionAmounts) {
    ZelkCreditAccountProfile profile;
    profile.availableMicros = 2'500'000;
    profile.creditUnitMicros = 1'000'000;
    EXPECT_EQ(Rules::balanceText(profile, ZelkLanguage::en), "2.5 cr");
    EXPECT_EQ(Rules::balanceText(profile, ZelkLanguage::tr), "2,5 kr");
    EXPECT_EQ(Rules::dollarEstimate(profile), "≈ $2.50");
    // A unit of 0 or 1 divides by 1.
    profile.availableMicros = 42;
    for (std::int64_t unit : {0, 1, -5}) {
        profile.creditUnitMicros = unit;
        EXPECT_EQ(Rules::balanceText(profile, ZelkLanguage::en), "42 cr") << unit;
    }
    profile.availableMicros = -1'000'000;
    EXPECT_EQ(Rules::dollarEstimate(profile), "≈ $0.00");
    EXPECT_EQ(Rules::balanceText(profile, ZelkLanguage::en), "0 cr");
}

} // namespace
} // namespace zelk
