#include "ZelkbaseUI/AI/ZelkAISettingsCardRules.hpp"

#include <cmath>

#include <fmt/format.h>

#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsUIFormatter.hpp"

namespace zelk::ZelkAISettingsCardRules {
namespace {

using Row = ZelkUnifiedModelRowItem;

std::string lower(std::string_view text) { return unicode::lowercased(text); }

std::string trimSlashes(std::string_view text) {
    while (!text.empty() && text.front() == '/') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == '/') {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string gatewayChatEndpoint(std::string_view gatewayBase) {
    return std::string(gatewayBase) + std::string(ZelkAIProvider::gatewayChatPath);
}

std::string hostOf(std::string_view address) {
    const auto url = platform::HttpUrl::parse(address);
    return url ? url->host : std::string();
}

std::string localServerEndpoint(const Row& row, const ZelkAIModelCatalogDocument& document) {
    const auto provider = document.provider(row.providerId);
    if (!provider) {
        return trimSlashes("http://127.0.0.1:1234/v1") + "/chat/completions";
    }
    return trimSlashes(provider->defaultBaseUrl) + provider->chatPath;
}

// The catalog's address for a cloud provider that speaks the OpenAI protocol, else the public
// service's; the second value is true when the address came from the catalog.
std::pair<std::string, bool> cloudProviderEndpoint(const Row& row, const ZelkAIModelCatalogDocument& document) {
    const auto provider = document.provider(row.providerId);
    if (provider && provider->apiFormat == "openai-compatible") {
        return {trimSlashes(provider->defaultBaseUrl) + provider->chatPath, true};
    }
    return {std::string(ZelkAIProvider::openAIChatCompletionsURL), false};
}

} // namespace

std::string_view tintName(Tint tint) {
    switch (tint) {
    case Tint::accent: return "accent";
    case Tint::accentCyan: return "accentCyan";
    case Tint::success: return "success";
    case Tint::warning: return "warning";
    case Tint::danger: return "danger";
    case Tint::textPrimary: return "textPrimary";
    case Tint::textSecondary: return "textSecondary";
    case Tint::textMuted: return "textMuted";
    }
    return "textSecondary";
}

std::optional<std::size_t> candidatePick(const std::vector<Row>& rows, const std::vector<std::string_view>& candidates) {
    for (auto candidate : candidates) {
        const std::string wanted = lower(candidate);
        for (std::size_t index = 0; index < rows.size(); ++index) {
            if (lower(rows[index].id) == wanted || lower(rows[index].apiModelId) == wanted) {
                return index;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> quickPick(const std::vector<Row>& rows, QuickPick pick) {
    switch (pick) {
    case QuickPick::automatic:
        return candidatePick(rows, {"halvero/halvero-auto", "halvero-auto", "openai/gpt-5-mini"});
    case QuickPick::fast: return candidatePick(rows, {"openai/gpt-5-mini", "google/gemini-2.5-flash"});
    case QuickPick::mostCapable:
        return candidatePick(rows, {"anthropic/claude-sonnet-4-5", "openai/gpt-5", "google/gemini-2.5-pro"});
    case QuickPick::freeLocal:
        for (std::size_t index = 0; index < rows.size(); ++index) {
            if (rows[index].isLocal && rows[index].isInstalledLocally) {
                return index;
            }
        }
        return candidatePick(rows, {"ollama/qwen3:8b", "ollama/llama3.2", "ollama/gemma3:12b"});
    }
    return std::nullopt;
}

std::vector<QuickPickTile> quickPickTiles(const std::vector<Row>& rows, std::string_view configuredModel,
                                          ZelkLanguage language) {
    auto t = [language](std::string_view en, std::string_view tr) { return zelkText(en, tr, language); };
    std::vector<QuickPickTile> tiles;
    auto add = [&](QuickPick pick, std::string title, std::string badge, Tint tint, std::string description) {
        const auto index = quickPick(rows, pick);
        if (!index) {
            return;
        }
        QuickPickTile tile{pick, *index, std::move(title), std::move(badge), tint, std::move(description), false};
        tile.isSelected = isRowSelected(rows[*index], configuredModel);
        if (tile.isSelected) {
            tile.badge = "✓ " + t("Selected", "Seçili");
            tile.badgeTint = Tint::success;
        }
        tiles.push_back(std::move(tile));
    };
    add(QuickPick::automatic, t("Auto", "Otomatik"), t("Recommended", "Önerilen"), Tint::success,
        t("Picks fast models for simple tasks and strong models for complex ones.",
          "Basit işlerde hızlı, zor işlerde güçlü modeli sizin yerinize kendi seçer."));
    add(QuickPick::fast, t("Fast & Economical", "Hızlı & Ekonomik"), t("Everyday", "Günlük"), Tint::accentCyan,
        t("Great for summaries, quick answers, and everyday tasks.",
          "Özetleme, hızlı yanıtlar ve günlük kullanım için ideal."));
    add(QuickPick::mostCapable, t("Most Capable", "En Güçlü"), t("Detailed", "Detaylı"), Tint::accent,
        t("Best for deep analysis, coding, and complex multi-step work.",
          "Detaylı analiz, kodlama ve karmaşık görevler için."));
    const auto local = quickPick(rows, QuickPick::freeLocal);
    if (local && rows[*local].isInstalledLocally) {
        add(QuickPick::freeLocal, t("Free (Local)", "Ücretsiz (Yerel)"),
            t("Ready on this computer", "Bu bilgisayarda hazır"), Tint::success,
            t("Runs right on your computer with zero credits.", "Kredi harcamadan doğrudan bilgisayarınızda çalışır."));
    } else {
        add(QuickPick::freeLocal, t("Free (Local)", "Ücretsiz (Yerel)"), t("Offline", "Çevrimdışı"), Tint::success,
            t("Runs free on your computer when Ollama is open.",
              "Ollama kuruluysa kredi harcamadan bilgisayarınızda ücretsiz çalışır."));
    }
    return tiles;
}

bool isRowSelected(const Row& row, std::string_view configuredModel) {
    const std::string model = lower(unicode::trimWhitespaceAndNewlines(configuredModel));
    return model == lower(row.apiModelId) || model == lower(row.id) || (row.ollamaTag && model == lower(*row.ollamaTag));
}

std::string activeModelName(const std::vector<Row>& rows, std::string_view configuredModel) {
    for (const auto& row : rows) {
        if (isRowSelected(row, configuredModel)) {
            return row.displayName;
        }
    }
    return configuredModel.empty() ? std::string("Halvero Auto") : std::string(configuredModel);
}

ModelSelection modelSelection(const Row& row, ZelkAIProvider currentProvider, const ZelkAIModelCatalogDocument& document,
                              std::string_view gatewayBase) {
    if (row.isHalveroManaged) {
        return {ZelkAIConfig(ZelkAIProvider::halveroCredits, gatewayChatEndpoint(gatewayBase), row.apiModelId), {}};
    }
    if (row.isLocal && lower(row.providerId) == "ollama") {
        return {ZelkAIConfig(ZelkAIProvider::ollamaLocal, std::string(ZelkAIProvider::ollamaChatURL),
                             row.ollamaTag.value_or(row.apiModelId)),
                {}};
    }
    if (row.isLocal) {
        // A local OpenAI-compatible server: mayReceiveOwnKey keeps the user's key away from it.
        return {ZelkAIConfig(ZelkAIProvider::openAI, localServerEndpoint(row, document), row.apiModelId), {}};
    }
    if (currentProvider == ZelkAIProvider::halveroCredits) {
        return {ZelkAIConfig(ZelkAIProvider::halveroCredits, gatewayChatEndpoint(gatewayBase), row.id), {}};
    }
    auto [endpoint, fromCatalog] = cloudProviderEndpoint(row, document);
    ModelSelection selection{ZelkAIConfig(ZelkAIProvider::openAI, endpoint, row.apiModelId), {}};
    const std::string host = hostOf(endpoint);
    // The user's key must not follow a downloaded document to a host the user never chose.
    if (fromCatalog && host != hostOf(ZelkAIProvider::openAIChatCompletionsURL) && mayReceiveOwnKey(selection.config)) {
        selection.hostToConfirm = host;
    }
    return selection;
}

ProviderSelection providerSelection(ZelkAIProvider provider, bool hasDiscoveredLocalModels) {
    ZelkAIModelFilterCategory category = ZelkAIModelFilterCategory::halvero;
    switch (provider.value) {
    case ZelkAIProvider::halveroCredits: category = ZelkAIModelFilterCategory::halvero; break;
    case ZelkAIProvider::openAI: category = ZelkAIModelFilterCategory::cloud; break;
    case ZelkAIProvider::ollamaLocal:
        category = hasDiscoveredLocalModels ? ZelkAIModelFilterCategory::installed : ZelkAIModelFilterCategory::local;
        break;
    }
    return {ZelkAIConfig(provider), category};
}

std::string providerTileSubtitle(ZelkAIProvider provider, ZelkDistributionChannel channel, ZelkLanguage language) {
    switch (provider.value) {
    case ZelkAIProvider::halveroCredits:
        if (channel == ZelkDistributionChannel::appStore) {
            return zelkText("Shared Cloud Wallet", "Ortak Bulut Cüzdanı", language);
        }
        return zelkAIPortalHost();
    case ZelkAIProvider::openAI: return zelkText("OpenAI / Compatible", "OpenAI / Uyumlu", language);
    case ZelkAIProvider::ollamaLocal: return zelkText("Free · Offline", "Ücretsiz · Çevrimdışı", language);
    }
    return {};
}

bool mayReceiveOwnKey(const ZelkAIConfig& config) {
    if (config.provider != ZelkAIProvider::openAI) {
        return false;
    }
    const auto url = platform::HttpUrl::parse(config.endpointURL);
    return url && url->scheme == "https" && !platform::isLoopbackHost(url->host);
}

bool isGatewayOrigin(std::string_view endpoint, std::string_view gatewayBase) {
    const auto origin = platform::httpOrigin(endpoint);
    const auto url = platform::HttpUrl::parse(endpoint);
    if (!origin || !url || origin != platform::httpOrigin(gatewayBase)) {
        return false;
    }
    return url->scheme == "https" || platform::isLoopbackHost(url->host);
}

std::optional<std::string> accountTokenWarning(const ZelkAIConfig& config, std::string_view gatewayBase,
                                               ZelkLanguage language) {
    if (config.provider != ZelkAIProvider::halveroCredits || isGatewayOrigin(config.endpointURL, gatewayBase)) {
        return std::nullopt;
    }
    return zelkText("This address is not the Halvero gateway over https, so your account token is not sent "
                    "and requests to it fail. Add your own API key, or tap the Halvero Credits tile to restore "
                    "the gateway.",
                    "Bu adres https üzerinden Halvero ağ geçidi değil; hesap jetonunuz gönderilmez ve bu adrese "
                    "istekler başarısız olur. Kendi API anahtarınızı ekleyin ya da ağ geçidine dönmek için Halvero "
                    "Kredisi kutusuna dokunun.",
                    language);
}

std::string priceLabel(const Row& row, ZelkLanguage language) {
    auto t = [language](std::string_view en, std::string_view tr) { return zelkText(en, tr, language); };
    if (row.isLocal) {
        return t("Free · Local", "Ücretsiz · Yerel");
    }
    if (row.isManagedAutoRouter) {
        return t("Smart · Economical", "Akıllı · Ekonomik");
    }
    if (!row.pricing) {
        return t("Credits / API", "Kredi / Anahtar");
    }
    const auto input = row.pricing->inputPer1M;
    const auto output = row.pricing->outputPer1M;
    const bool inputFree = !input || *input == 0;
    if (inputFree && (!output || *output == 0)) {
        return t("Free", "Ücretsiz");
    }
    // A NaN price fails every bound and so reads as the dearest class, never as cheap.
    if (!input || *input <= 0.35) {
        return t("Very Economical", "Çok Ekonomik");
    }
    if (*input <= 1.25) {
        return t("Economical", "Ekonomik");
    }
    if (*input <= 4) {
        return t("Standard", "Standart");
    }
    return t("Premium", "Üst Düzey");
}

std::optional<Chip> memoryChip(const Row& row) {
    if (!row.minRamGb || !(*row.minRamGb > 0)) {
        return std::nullopt;
    }
    const auto whole = roundedMicros(row.minRamGb, 1.0);
    if (!whole) {
        return std::nullopt;
    }
    Tint tint = Tint::textSecondary;
    switch (row.ramFit.value) {
    case ZelkAIRamFit::comfortable: tint = Tint::success; break;
    case ZelkAIRamFit::tight: tint = Tint::warning; break;
    case ZelkAIRamFit::exceeds: tint = Tint::danger; break;
    case ZelkAIRamFit::cloud: tint = Tint::textSecondary; break;
    }
    return Chip{fmt::format("{}+ GB RAM", *whole), tint};
}

std::vector<Chip> rowChips(const Row& row, ZelkLanguage language) {
    auto t = [language](std::string_view en, std::string_view tr) { return zelkText(en, tr, language); };
    std::vector<Chip> chips;
    chips.push_back({priceLabel(row, language), row.isLocal ? Tint::success : Tint::textSecondary});
    if (auto memory = memoryChip(row)) {
        chips.push_back(std::move(*memory));
    } else if (row.localSizeBytes && *row.localSizeBytes >= 1) {
        chips.push_back({ZelkCreditsUIFormatter::formatBytes(*row.localSizeBytes), Tint::success});
    }
    if (row.supportsVision && row.supportsReasoning) {
        chips.push_back({t("Vision & Deep Thinking", "Görsel & Derin Düşünme"), Tint::accent});
    } else if (row.supportsVision) {
        chips.push_back({t("Vision", "Görsel"), Tint::textSecondary});
    } else if (row.supportsReasoning) {
        chips.push_back({t("Deep Thinking", "Derin Düşünme"), Tint::accent});
    }
    return chips;
}

std::string catalogSummary(std::string_view catalogVersion, std::size_t rowCount, std::size_t localCount,
                           ZelkLanguage language) {
    return fmt::format("{} · {} {} · {} {}", catalogVersion, rowCount, zelkText("models", "model", language), localCount,
                       zelkText("local installed", "yerel yüklü", language));
}

std::string balanceText(const ZelkCreditAccountProfile& profile, ZelkLanguage language) {
    const std::int64_t unit = profile.creditUnitMicros < 2 ? 1 : profile.creditUnitMicros;
    const double credits = static_cast<double>(profile.availableMicros) / static_cast<double>(unit);
    return ZelkCreditsUIFormatter::formatCredits(credits, language) + " " + zelkText("cr", "kr", language);
}

std::string dollarEstimate(const ZelkCreditAccountProfile& profile) {
    double dollars = static_cast<double>(profile.availableMicros) / 1000000.0;
    if (!std::isfinite(dollars) || dollars < 0) {
        dollars = 0;
    }
    return fmt::format("≈ ${:.2f}", dollars);
}

} // namespace zelk::ZelkAISettingsCardRules
