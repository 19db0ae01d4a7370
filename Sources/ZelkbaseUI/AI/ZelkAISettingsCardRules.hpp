#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Zelkbase/Cloud/AI/ZelkAIConfig.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogDocument.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsRecords.hpp"
#include "Zelkbase/Cloud/Credits/ZelkDistributionChannel.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkbaseUI/AI/ZelkAIModelFilterCategory.hpp"
#include "ZelkbaseUI/AI/ZelkUnifiedModelRowItem.hpp"

// The AI settings card's rules, free of any view: which tiles and chips show, what they read,
// which colour they take, and what a tap writes into the host's configuration. The card's QML
// only lays these out.
namespace zelk::ZelkAISettingsCardRules {

// The colour a text or chip takes; the view maps each to a glass token or the host's accent.
enum class Tint { accent, accentCyan, success, warning, danger, textPrimary, textSecondary, textMuted };
std::string_view tintName(Tint tint);

struct Chip {
    std::string text;
    Tint tint = Tint::textSecondary;
    friend bool operator==(const Chip&, const Chip&) = default;
};

// --- Quick picks.
enum class QuickPick { automatic, fast, mostCapable, freeLocal };

struct QuickPickTile {
    QuickPick pick = QuickPick::automatic;
    std::size_t row = 0; // index into the rows
    std::string title;
    std::string badge; // "✓ Selected" when the row is the configured model
    Tint badgeTint = Tint::success;
    std::string description;
    bool isSelected = false;
};

// The first candidate, in order, that names a row by id or API name (ignoring case) decides.
std::optional<std::size_t> candidatePick(const std::vector<ZelkUnifiedModelRowItem>& rows,
                                         const std::vector<std::string_view>& candidates);
std::optional<std::size_t> quickPick(const std::vector<ZelkUnifiedModelRowItem>& rows, QuickPick pick);
// The tiles in grid order, each only when its pick exists.
std::vector<QuickPickTile> quickPickTiles(const std::vector<ZelkUnifiedModelRowItem>& rows,
                                          std::string_view configuredModel, ZelkLanguage language);

// --- Selection.
// The configured model, trimmed and lower-cased, names the row by API name, id or Ollama tag.
bool isRowSelected(const ZelkUnifiedModelRowItem& row, std::string_view configuredModel);
// The first selected row's name; else the configured text as it stands; else "Halvero Auto".
std::string activeModelName(const std::vector<ZelkUnifiedModelRowItem>& rows, std::string_view configuredModel);

struct ModelSelection {
    ZelkAIConfig config;
    // Set when the configuration would send the user's own key to a host that only the
    // downloaded catalog names: the card asks before it writes `config`.
    std::optional<std::string> hostToConfirm;
};
// What choosing `row` writes. `gatewayBase` is the account gateway's base address.
ModelSelection modelSelection(const ZelkUnifiedModelRowItem& row, ZelkAIProvider currentProvider,
                              const ZelkAIModelCatalogDocument& document, std::string_view gatewayBase);

// --- Provider tiles.
struct ProviderSelection {
    ZelkAIConfig config;
    ZelkAIModelFilterCategory category;
};
ProviderSelection providerSelection(ZelkAIProvider provider, bool hasDiscoveredLocalModels);
std::string providerTileSubtitle(ZelkAIProvider provider, ZelkDistributionChannel channel, ZelkLanguage language);

// --- Where credentials may go.
// The user's own key is sent only to an OpenAI-compatible endpoint over https on a host that is
// not this machine: a local server never receives it, and plain http would expose it.
bool mayReceiveOwnKey(const ZelkAIConfig& config);
// The account token goes only to the gateway's own origin over https (loopback http for a
// gateway on this machine). For a credits configuration that points elsewhere, the reason its
// requests fail; none when the endpoint is the gateway or the provider is another one.
std::optional<std::string> accountTokenWarning(const ZelkAIConfig& config, std::string_view gatewayBase,
                                               ZelkLanguage language);
bool isGatewayOrigin(std::string_view endpoint, std::string_view gatewayBase);

// --- Model rows.
std::string priceLabel(const ZelkUnifiedModelRowItem& row, ZelkLanguage language);
// Price, then memory (or size), then capability, each only where it applies.
std::vector<Chip> rowChips(const ZelkUnifiedModelRowItem& row, ZelkLanguage language);
// "8+ GB RAM" for a minimum of 7.5; none when the minimum is absent, not above 0 or too large
// to be a whole number of 64 bits.
std::optional<Chip> memoryChip(const ZelkUnifiedModelRowItem& row);

// --- Advanced section.
std::string catalogSummary(std::string_view catalogVersion, std::size_t rowCount, std::size_t localCount,
                           ZelkLanguage language);

// --- Credits section.
// Available credits with the unit ("2.5 cr"); a unit below 2 counts as 1.
std::string balanceText(const ZelkCreditAccountProfile& profile, ZelkLanguage language);
// "≈ $2.50"; a negative or non-finite amount reads 0.00.
std::string dollarEstimate(const ZelkCreditAccountProfile& profile);

} // namespace zelk::ZelkAISettingsCardRules
