#include "ZelkbaseUI/AI/ZelkAIUnifiedSettingsCardModel.hpp"

#include <QVariantMap>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkbaseUI/AI/ZelkAICardCatalogSource.hpp"
#include "ZelkbaseUI/AI/ZelkAIModelCatalogStoreSource.hpp"
#include "ZelkbaseUI/AI/ZelkUnifiedCatalogBuilder.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsViewInput.hpp"

namespace zelk::ui {
namespace {

namespace Rules = ZelkAISettingsCardRules;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string gatewayBase() { return ZelkCreditsAccountManager::resolvedGatewayURL(std::nullopt); }

} // namespace

ZelkAIUnifiedSettingsCardModel::ZelkAIUnifiedSettingsCardModel(ZelkCreditsAccountStore& creditsStore,
                                                               ZelkAIModelCatalogStore& catalogStore, QObject* parent)
    : ZelkAIUnifiedSettingsCardModel(creditsStore, std::make_unique<ZelkAIModelCatalogStoreSource>(catalogStore),
                                     nullptr, parent) {}

ZelkAIUnifiedSettingsCardModel::ZelkAIUnifiedSettingsCardModel(ZelkCreditsAccountStore& creditsStore,
                                                               ZelkAICardCatalogSource& catalog, QObject* parent)
    : ZelkAIUnifiedSettingsCardModel(creditsStore, nullptr, &catalog, parent) {}

ZelkAIUnifiedSettingsCardModel::ZelkAIUnifiedSettingsCardModel(ZelkCreditsAccountStore& creditsStore,
                                                               std::unique_ptr<ZelkAICardCatalogSource> ownSource,
                                                               ZelkAICardCatalogSource* catalog, QObject* parent)
    : QObject(parent), creditsStore_(creditsStore), ownSource_(std::move(ownSource)),
      catalogStore_(catalog != nullptr ? *catalog : *ownSource_), filtered_(rows_) {
    connect(&uiState_, &ZelkAIUnifiedSettingsUIState::searchQueryChanged, this, &ZelkAIUnifiedSettingsCardModel::refilter);
    connect(&uiState_, &ZelkAIUnifiedSettingsUIState::selectedCategoryChanged, this,
            &ZelkAIUnifiedSettingsCardModel::refilter);
    connect(&uiState_, &ZelkLanguageAwareUIState::languageRevisionChanged, this, &ZelkAIUnifiedSettingsCardModel::rebuild);
    connect(&uiState_, &ZelkLanguageAwareUIState::languageChanged, this, &ZelkAIUnifiedSettingsCardModel::rebuild);
    guard_ = zelkCreditsGuard(this);
    creditsObserver_ = creditsStore_.addObserver([this] { post([this] { Q_EMIT changed(); }); });
    catalogObserver_ = catalogStore_.addObserver([this] { post([this] { rebuild(); }); });
    rebuild();
}

ZelkAIUnifiedSettingsCardModel::~ZelkAIUnifiedSettingsCardModel() {
    creditsStore_.removeObserver(creditsObserver_);
    catalogStore_.removeObserver(catalogObserver_);
}

void ZelkAIUnifiedSettingsCardModel::post(std::function<void()> work) {
    zelkCreditsPostToView(guard_, std::move(work));
}

std::string ZelkAIUnifiedSettingsCardModel::text(std::string_view en, std::string_view tr) const {
    return zelkText(en, tr, language());
}

QString ZelkAIUnifiedSettingsCardModel::t(const QString& en, const QString& tr) const { return uiState_.t(en, tr); }

// --- Host side.

void ZelkAIUnifiedSettingsCardModel::setConfig(const ZelkAIConfig& config) {
    if (config == config_) {
        return;
    }
    config_ = config;
    rows_.update(rows_.rows(), config_.model, language());
    Q_EMIT configChanged();
    Q_EMIT changed();
}

void ZelkAIUnifiedSettingsCardModel::writeConfig(const ZelkAIConfig& config) {
    pending_.reset();
    const bool differs = config != config_;
    config_ = config;
    if (writer_) {
        writer_(config_);
    }
    if (differs) {
        rows_.update(rows_.rows(), config_.model, language());
        Q_EMIT configChanged();
    }
    Q_EMIT changed();
}

void ZelkAIUnifiedSettingsCardModel::setHasSavedAPIKey(bool saved) {
    if (saved != hasSavedAPIKey_) {
        hasSavedAPIKey_ = saved;
        Q_EMIT hostChanged();
    }
}

void ZelkAIUnifiedSettingsCardModel::setOnSaveAPIKey(SaveAPIKey save) { save_ = std::move(save); }

void ZelkAIUnifiedSettingsCardModel::setOnClearAPIKey(std::optional<ClearAPIKey> clear) {
    clear_ = std::move(clear);
    Q_EMIT hostChanged();
}

void ZelkAIUnifiedSettingsCardModel::setOnConnectZelkFero(std::optional<std::function<void()>> connect) {
    connect_ = std::move(connect);
    Q_EMIT hostChanged();
}

void ZelkAIUnifiedSettingsCardModel::setLanguageOverride(std::optional<ZelkLanguage> language) {
    uiState_.setLanguageOverride(language);
}

void ZelkAIUnifiedSettingsCardModel::setAccentColor(const QColor& color) {
    if (color != accentColor_) {
        accentColor_ = color;
        Q_EMIT accentColorChanged();
    }
}

ZelkCreditsAccountModel& ZelkAIUnifiedSettingsCardModel::creditsAccount() {
    if (creditsAccount_ == nullptr) {
        creditsAccount_ = new ZelkCreditsAccountModel(creditsStore_, this);
    }
    return *creditsAccount_;
}

QObject* ZelkAIUnifiedSettingsCardModel::creditsAccountObject() { return &creditsAccount(); }

// --- Rows.

void ZelkAIUnifiedSettingsCardModel::rebuild() {
    rows_.update(ZelkUnifiedCatalogBuilder::buildRows(catalogStore_.document(), catalogStore_.discoveredLocalModels(),
                                                      language()),
                 config_.model, language());
    refilter();
    Q_EMIT changed();
}

void ZelkAIUnifiedSettingsCardModel::refilter() {
    filtered_.setFilter(uiState_.selectedCategoryRaw(), uiState_.searchQuery());
}

QVariantList ZelkAIUnifiedSettingsCardModel::quickPicks() const {
    QVariantList tiles;
    for (const auto& tile : Rules::quickPickTiles(rows_.rows(), config_.model, language())) {
        const auto& row = rows_.rows()[tile.row];
        tiles.append(QVariantMap{{QStringLiteral("title"), QString::fromStdString(tile.title)},
                                 {QStringLiteral("badge"), QString::fromStdString(tile.badge)},
                                 {QStringLiteral("badgeTint"), qs(Rules::tintName(tile.badgeTint))},
                                 {QStringLiteral("description"), QString::fromStdString(tile.description)},
                                 {QStringLiteral("rowName"), QString::fromStdString(row.displayName)},
                                 {QStringLiteral("isSelected"), tile.isSelected}});
    }
    return tiles;
}

QString ZelkAIUnifiedSettingsCardModel::activeModelName() const {
    return QString::fromStdString(Rules::activeModelName(rows_.rows(), config_.model));
}

QVariantList ZelkAIUnifiedSettingsCardModel::categories() const {
    QVariantList list;
    for (auto category : ZelkAIModelFilterCategory::allCases()) {
        list.append(QVariantMap{{QStringLiteral("raw"), qs(category.rawValue())},
                                {QStringLiteral("title"), QString::fromStdString(category.title(language()))}});
    }
    return list;
}

QVariantList ZelkAIUnifiedSettingsCardModel::providerTiles() const {
    struct Tile {
        ZelkAIProvider provider;
        std::string_view icon, en, tr;
    };
    const Tile tiles[] = {
        {ZelkAIProvider::halveroCredits, "sparkles", "Halvero Credits", "Halvero Kredisi"},
        {ZelkAIProvider::openAI, "key.fill", "Own API Key", "Kendi Anahtarım"},
        {ZelkAIProvider::ollamaLocal, "desktopcomputer", "Local Ollama", "Yerel Ollama"},
    };
    const auto channel = ZelkDistributionChannel::current();
    QVariantList list;
    for (const auto& tile : tiles) {
        list.append(QVariantMap{
            {QStringLiteral("provider"), qs(tile.provider.rawValue())},
            {QStringLiteral("icon"), qs(tile.icon)},
            {QStringLiteral("title"), QString::fromStdString(text(tile.en, tile.tr))},
            {QStringLiteral("subtitle"),
             QString::fromStdString(Rules::providerTileSubtitle(tile.provider, channel, language()))},
            {QStringLiteral("isSelected"), config_.provider == tile.provider}});
    }
    return list;
}

QString ZelkAIUnifiedSettingsCardModel::provider() const { return qs(config_.provider.rawValue()); }

QString ZelkAIUnifiedSettingsCardModel::catalogSummary() const {
    return QString::fromStdString(Rules::catalogSummary(catalogStore_.document().catalogVersion,
                                                        static_cast<std::size_t>(rows_.count()),
                                                        catalogStore_.discoveredLocalModels().size(), language()));
}

bool ZelkAIUnifiedSettingsCardModel::isSyncing() const { return catalogStore_.isSyncing(); }

QString ZelkAIUnifiedSettingsCardModel::endpointPlaceholder() const {
    return QString::fromStdString(config_.provider.defaultEndpoint());
}

QString ZelkAIUnifiedSettingsCardModel::modelPlaceholder() const { return qs(config_.provider.defaultModel()); }

QString ZelkAIUnifiedSettingsCardModel::accountTokenWarning() const {
    return QString::fromStdString(Rules::accountTokenWarning(config_, gatewayBase(), language()).value_or(""));
}

bool ZelkAIUnifiedSettingsCardModel::ownKeyIsWithheld() const {
    return config_.provider == ZelkAIProvider::openAI && !Rules::mayReceiveOwnKey(config_);
}

QString ZelkAIUnifiedSettingsCardModel::pendingKeyHost() const {
    return pending_ && pending_->hostToConfirm ? QString::fromStdString(*pending_->hostToConfirm) : QString();
}

// --- Credits section.

bool ZelkAIUnifiedSettingsCardModel::isSignedIn() const { return creditsStore_.state().isSignedIn; }

bool ZelkAIUnifiedSettingsCardModel::hasProfile() const {
    const auto state = creditsStore_.state();
    return state.isSignedIn && state.profile.has_value();
}

bool ZelkAIUnifiedSettingsCardModel::isRefreshing() const { return creditsStore_.state().isRefreshing; }

QString ZelkAIUnifiedSettingsCardModel::healthTint() const {
    return QString::fromStdString(zelkCreditsHealthTint(creditsStore_.healthStatus()));
}

QString ZelkAIUnifiedSettingsCardModel::balanceText() const {
    const auto state = creditsStore_.state();
    return state.profile ? QString::fromStdString(Rules::balanceText(*state.profile, language())) : QString();
}

QString ZelkAIUnifiedSettingsCardModel::dollarEstimate() const {
    const auto state = creditsStore_.state();
    return state.profile ? QString::fromStdString(Rules::dollarEstimate(*state.profile)) : QString();
}

QString ZelkAIUnifiedSettingsCardModel::email() const {
    const auto state = creditsStore_.state();
    return state.profile && state.profile->email ? QString::fromStdString(*state.profile->email) : QString();
}

bool ZelkAIUnifiedSettingsCardModel::showsPortalLinks() const {
    return ZelkCreditsAccountStore::allowsExternalPortalLinks();
}

bool ZelkAIUnifiedSettingsCardModel::showsBudgetSummary() const {
    return !creditsStore_.budgetWarnings().empty() || creditsStore_.currentAppBudget().has_value();
}

QString ZelkAIUnifiedSettingsCardModel::lastError() const {
    const auto state = creditsStore_.state();
    return state.lastError ? QString::fromStdString(*state.lastError) : QString();
}

// --- Actions.

void ZelkAIUnifiedSettingsCardModel::appear() {
    const unsigned appearance = ++appearance_;
    onScreen_ = true;
    // The catalog waits for the account step, as the card promises; a step that ends after the
    // card left (or came back) starts nothing.
    creditsStore_.refreshIfStale(300, [this, guard = guard_, appearance] {
        zelkCreditsPostToView(guard, [this, appearance] {
            if (onScreen_ && appearance_ == appearance) {
                catalogStore_.refresh(false, true);
            }
        });
    });
}

void ZelkAIUnifiedSettingsCardModel::disappear() { onScreen_ = false; }

void ZelkAIUnifiedSettingsCardModel::selectRow(int index) {
    if (index < 0 || index >= rows_.count()) {
        return;
    }
    auto selection = Rules::modelSelection(rows_.rowAt(index), config_.provider, catalogStore_.document(), gatewayBase());
    if (selection.hostToConfirm) {
        pending_ = std::move(selection);
        Q_EMIT changed();
        return;
    }
    writeConfig(selection.config);
}

void ZelkAIUnifiedSettingsCardModel::selectQuickPick(int tileIndex) {
    const auto tiles = Rules::quickPickTiles(rows_.rows(), config_.model, language());
    if (tileIndex < 0 || static_cast<std::size_t>(tileIndex) >= tiles.size()) {
        return;
    }
    selectRow(static_cast<int>(tiles[static_cast<std::size_t>(tileIndex)].row));
}

void ZelkAIUnifiedSettingsCardModel::confirmPendingSelection() {
    if (pending_) {
        const ZelkAIConfig config = pending_->config;
        writeConfig(config);
    }
}

void ZelkAIUnifiedSettingsCardModel::cancelPendingSelection() {
    if (pending_) {
        pending_.reset();
        Q_EMIT changed();
    }
}

void ZelkAIUnifiedSettingsCardModel::selectProvider(const QString& raw) {
    const auto provider = ZelkAIProvider::fromRawValue(raw.toStdString());
    if (!provider) {
        return;
    }
    const auto selection = Rules::providerSelection(*provider, !catalogStore_.discoveredLocalModels().empty());
    uiState_.setApiKeyFeedback(std::nullopt);
    uiState_.setSelectedCategory(selection.category);
    writeConfig(selection.config);
}

void ZelkAIUnifiedSettingsCardModel::saveAPIKey() {
    const std::string key = unicode::trimWhitespaceAndNewlines(uiState_.apiKeyInput().toStdString());
    if (key.empty()) {
        return;
    }
    const KeyResult result =
        save_ ? save_(key) : KeyResult(std::unexpected(text("This app cannot store keys.", "Bu uygulama anahtar saklayamıyor.")));
    if (result) {
        uiState_.setApiKeyInput(QString());
        uiState_.setApiKeyFeedback(
            ZelkAIUnifiedSettingsUIState::Feedback{QString::fromStdString(text("API key saved.", "API anahtarı kaydedildi.")), false});
        return;
    }
    // The typed key stays in the field, so the user can try again without typing it anew.
    uiState_.setApiKeyFeedback(ZelkAIUnifiedSettingsUIState::Feedback{
        QString::fromStdString(text("API key not saved: ", "API anahtarı kaydedilemedi: ") + result.error()), true});
}

void ZelkAIUnifiedSettingsCardModel::clearAPIKey() {
    if (!clear_ || !hasSavedAPIKey_) {
        return;
    }
    const KeyResult result = (*clear_)();
    if (result) {
        uiState_.setApiKeyInput(QString());
        uiState_.setApiKeyFeedback(ZelkAIUnifiedSettingsUIState::Feedback{
            QString::fromStdString(text("API key removed.", "API anahtarı silindi.")), false});
        return;
    }
    uiState_.setApiKeyFeedback(ZelkAIUnifiedSettingsUIState::Feedback{
        QString::fromStdString(text("API key not removed: ", "API anahtarı silinemedi: ") + result.error()), true});
}

void ZelkAIUnifiedSettingsCardModel::connectZelkFero() {
    if (connect_ && *connect_) {
        (*connect_)();
    }
}

void ZelkAIUnifiedSettingsCardModel::setEndpointText(const QString& text) {
    ZelkAIConfig config = config_;
    config.endpointURL = text.toStdString();
    if (config != config_) {
        writeConfig(config);
    }
}

void ZelkAIUnifiedSettingsCardModel::setModelText(const QString& text) {
    ZelkAIConfig config = config_;
    config.model = text.toStdString();
    if (config != config_) {
        writeConfig(config);
    }
}

void ZelkAIUnifiedSettingsCardModel::updateModelList() {
    if (!catalogStore_.isSyncing()) {
        catalogStore_.refresh(true, true);
    }
}

void ZelkAIUnifiedSettingsCardModel::refreshAccount() {
    if (!creditsStore_.state().isRefreshing) {
        creditsStore_.refresh();
    }
}

void ZelkAIUnifiedSettingsCardModel::signOut() { creditsStore_.signOut(); }

// Through the credits views' own path: the portal's address comes from the server, so it opens
// only over https, and only where the channel allows portal links.
void ZelkAIUnifiedSettingsCardModel::openTopUpPage() {
    if (showsPortalLinks()) {
        creditsAccount().openTopUpPageIn(uiState_.languageCode());
    }
}

void ZelkAIUnifiedSettingsCardModel::openSpendingPage() {
    if (showsPortalLinks()) {
        creditsAccount().openBudgetsPageIn(uiState_.languageCode());
    }
}

void ZelkAIUnifiedSettingsCardModel::toggleBudgetEditor() { uiState_.setShowBudgetEditor(!uiState_.showBudgetEditor()); }
void ZelkAIUnifiedSettingsCardModel::toggleAllModels() { uiState_.setShowAllModels(!uiState_.showAllModels()); }
void ZelkAIUnifiedSettingsCardModel::toggleOwnKeySection() { uiState_.setShowOwnKeySection(!uiState_.showOwnKeySection()); }
void ZelkAIUnifiedSettingsCardModel::toggleAdvancedSettings() {
    uiState_.setShowAdvancedSettings(!uiState_.showAdvancedSettings());
}
void ZelkAIUnifiedSettingsCardModel::clearSearch() { uiState_.setSearchQuery(QString()); }
void ZelkAIUnifiedSettingsCardModel::selectCategory(const QString& category) { uiState_.setSelectedCategoryRaw(category); }

} // namespace zelk::ui
