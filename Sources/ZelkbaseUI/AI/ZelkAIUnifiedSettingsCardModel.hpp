#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantList>

#include "Zelkbase/Cloud/AI/ZelkAIConfig.hpp"
#include "ZelkbaseUI/AI/ZelkAISettingsCardRules.hpp"
#include "ZelkbaseUI/AI/ZelkAIUnifiedSettingsUIState.hpp"
#include "ZelkbaseUI/AI/ZelkUnifiedModelListModel.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsMainThread.hpp"

namespace zelk {
class ZelkAICardCatalogSource;
class ZelkAIModelCatalogStore;
class ZelkCreditsAccountStore;
} // namespace zelk

namespace zelk::ui {

class ZelkCreditsAccountModel;

// The AI settings card's controller: it edits the host's chat configuration, hands a typed key to
// the host, and drives the account and catalog stores. Every press in the card's QML is one call
// here and at most one store or host call from here. Main thread only; the stores announce
// changes from their own threads and those are handed over through the event loop.
class ZelkAIUnifiedSettingsCardModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QObject* uiState READ uiStateObject CONSTANT)
    Q_PROPERTY(QObject* allRows READ allRowsObject CONSTANT)
    Q_PROPERTY(QObject* filteredRows READ filteredRowsObject CONSTANT)
    Q_PROPERTY(QObject* creditsAccount READ creditsAccountObject CONSTANT)
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY accentColorChanged)
    // The configuration as it stands.
    Q_PROPERTY(QString provider READ provider NOTIFY configChanged)
    Q_PROPERTY(QString endpointURL READ endpointURL NOTIFY configChanged)
    Q_PROPERTY(QString model READ model NOTIFY configChanged)
    // Host inputs.
    Q_PROPERTY(bool hasSavedAPIKey READ hasSavedAPIKey NOTIFY hostChanged)
    Q_PROPERTY(bool canClearAPIKey READ canClearAPIKey NOTIFY hostChanged)
    Q_PROPERTY(bool canConnectZelkFero READ canConnectZelkFero NOTIFY hostChanged)
    // Derived for the sections; all follow `changed`.
    Q_PROPERTY(QVariantList quickPicks READ quickPicks NOTIFY changed)
    Q_PROPERTY(QString activeModelName READ activeModelName NOTIFY changed)
    Q_PROPERTY(int allRowsCount READ allRowsCount NOTIFY changed)
    Q_PROPERTY(QVariantList categories READ categories NOTIFY changed)
    Q_PROPERTY(QVariantList providerTiles READ providerTiles NOTIFY changed)
    Q_PROPERTY(QString catalogSummary READ catalogSummary NOTIFY changed)
    Q_PROPERTY(bool isSyncing READ isSyncing NOTIFY changed)
    Q_PROPERTY(QString endpointPlaceholder READ endpointPlaceholder NOTIFY changed)
    Q_PROPERTY(QString modelPlaceholder READ modelPlaceholder NOTIFY changed)
    Q_PROPERTY(QString accountTokenWarning READ accountTokenWarning NOTIFY changed)
    Q_PROPERTY(bool ownKeyIsWithheld READ ownKeyIsWithheld NOTIFY changed)
    // A catalog-named host the user is asked about before the selection is written; empty when
    // nothing waits.
    Q_PROPERTY(QString pendingKeyHost READ pendingKeyHost NOTIFY changed)
    // Credits section.
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(bool hasProfile READ hasProfile NOTIFY changed)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(QString healthTint READ healthTint NOTIFY changed)
    Q_PROPERTY(QString balanceText READ balanceText NOTIFY changed)
    Q_PROPERTY(QString dollarEstimate READ dollarEstimate NOTIFY changed)
    Q_PROPERTY(QString email READ email NOTIFY changed)
    Q_PROPERTY(bool showsPortalLinks READ showsPortalLinks NOTIFY changed)
    Q_PROPERTY(bool showsBudgetSummary READ showsBudgetSummary NOTIFY changed)
    Q_PROPERTY(QString lastError READ lastError NOTIFY changed)

  public:
    // What the host's key callbacks answer: nothing on success, else the reason shown.
    using KeyResult = std::expected<void, std::string>;
    using SaveAPIKey = std::function<KeyResult(const std::string& key)>;
    using ClearAPIKey = std::function<KeyResult()>;
    using ConfigWriter = std::function<void(const ZelkAIConfig&)>;

    // Over the two stores the host shares with the card; both must outlive it.
    ZelkAIUnifiedSettingsCardModel(ZelkCreditsAccountStore& creditsStore, ZelkAIModelCatalogStore& catalogStore,
                                   QObject* parent = nullptr);
    ZelkAIUnifiedSettingsCardModel(ZelkCreditsAccountStore& creditsStore, ZelkAICardCatalogSource& catalog,
                                   QObject* parent = nullptr);
    ~ZelkAIUnifiedSettingsCardModel() override;

    // --- Host side.
    const ZelkAIConfig& config() const { return config_; }
    // The host's value; announced, never written back.
    void setConfig(const ZelkAIConfig& config);
    // Receives every configuration the card writes.
    void setConfigWriter(ConfigWriter writer) { writer_ = std::move(writer); }
    void setHasSavedAPIKey(bool saved);
    // The card hands the typed key over and shows "saved" only when this answers success. A host
    // that sends the key with a request asks ZelkAISettingsCardRules::mayReceiveOwnKey(config)
    // first: a local server or a plain-http address never receives it.
    void setOnSaveAPIKey(SaveAPIKey save);
    void setOnClearAPIKey(std::optional<ClearAPIKey> clear);
    void setOnConnectZelkFero(std::optional<std::function<void()>> connect);
    void setLanguageOverride(std::optional<ZelkLanguage> language);

    ZelkAIUnifiedSettingsUIState& uiState() { return uiState_; }
    const ZelkUnifiedModelListModel& rowsModel() const { return rows_; }
    ZelkLanguage language() const { return uiState_.effectiveLanguage(); }

    // --- For QML.
    QObject* uiStateObject() { return &uiState_; }
    QObject* allRowsObject() { return &rows_; }
    QObject* filteredRowsObject() { return &filtered_; }
    QObject* creditsAccountObject();
    // The account store as the embedded credits blocks read it.
    ZelkCreditsAccountModel& creditsAccount();
    QColor accentColor() const { return accentColor_; }
    void setAccentColor(const QColor& color);
    QString provider() const;
    QString endpointURL() const { return QString::fromStdString(config_.endpointURL); }
    QString model() const { return QString::fromStdString(config_.model); }
    bool hasSavedAPIKey() const { return hasSavedAPIKey_; }
    bool canClearAPIKey() const { return clear_.has_value(); }
    bool canConnectZelkFero() const { return connect_.has_value(); }
    QVariantList quickPicks() const;
    QString activeModelName() const;
    int allRowsCount() const { return rows_.count(); }
    QVariantList categories() const;
    QVariantList providerTiles() const;
    QString catalogSummary() const;
    bool isSyncing() const;
    QString endpointPlaceholder() const;
    QString modelPlaceholder() const;
    QString accountTokenWarning() const;
    bool ownKeyIsWithheld() const;
    QString pendingKeyHost() const;
    bool isSignedIn() const;
    bool hasProfile() const;
    bool isRefreshing() const;
    QString healthTint() const;
    QString balanceText() const;
    QString dollarEstimate() const;
    QString email() const;
    bool showsPortalLinks() const;
    bool showsBudgetSummary() const;
    QString lastError() const;

    Q_INVOKABLE QString t(const QString& en, const QString& tr) const;
    // The card came on screen: refresh the account when stale, then the catalog with discovery.
    Q_INVOKABLE void appear();
    // The card left the screen: a start-up step still under way starts nothing further.
    Q_INVOKABLE void disappear();
    Q_INVOKABLE void selectRow(int index);
    Q_INVOKABLE void selectQuickPick(int tileIndex);
    Q_INVOKABLE void confirmPendingSelection();
    Q_INVOKABLE void cancelPendingSelection();
    Q_INVOKABLE void selectProvider(const QString& provider);
    Q_INVOKABLE void saveAPIKey();
    Q_INVOKABLE void clearAPIKey();
    Q_INVOKABLE void connectZelkFero();
    Q_INVOKABLE void setEndpointText(const QString& text);
    Q_INVOKABLE void setModelText(const QString& text);
    Q_INVOKABLE void updateModelList();
    Q_INVOKABLE void refreshAccount();
    Q_INVOKABLE void signOut();
    Q_INVOKABLE void openTopUpPage();
    Q_INVOKABLE void openSpendingPage();
    Q_INVOKABLE void toggleBudgetEditor();
    Q_INVOKABLE void toggleAllModels();
    Q_INVOKABLE void toggleOwnKeySection();
    Q_INVOKABLE void toggleAdvancedSettings();
    Q_INVOKABLE void clearSearch();
    Q_INVOKABLE void selectCategory(const QString& category);

  Q_SIGNALS:
    void accentColorChanged();
    void configChanged();
    void hostChanged();
    void changed();

  private:
    ZelkAIUnifiedSettingsCardModel(ZelkCreditsAccountStore& creditsStore,
                                   std::unique_ptr<ZelkAICardCatalogSource> ownSource, ZelkAICardCatalogSource* catalog,
                                   QObject* parent);
    void writeConfig(const ZelkAIConfig& config);
    void rebuild();
    void refilter();
    // Runs `work` on this object's thread, unless the object is gone by then.
    void post(std::function<void()> work);
    std::string text(std::string_view en, std::string_view tr) const;

    ZelkCreditsAccountStore& creditsStore_;
    // Set when the card was given the catalog store itself.
    std::unique_ptr<ZelkAICardCatalogSource> ownSource_;
    ZelkAICardCatalogSource& catalogStore_;
    ZelkAIUnifiedSettingsUIState uiState_;
    ZelkUnifiedModelListModel rows_;
    ZelkUnifiedModelFilterProxy filtered_;
    ZelkCreditsAccountModel* creditsAccount_ = nullptr;
    ZelkAIConfig config_{ZelkAIProvider::halveroCredits};
    ConfigWriter writer_;
    bool hasSavedAPIKey_ = false;
    SaveAPIKey save_;
    std::optional<ClearAPIKey> clear_;
    std::optional<std::function<void()>> connect_;
    QColor accentColor_{169, 139, 255};
    std::optional<ZelkAISettingsCardRules::ModelSelection> pending_;
    // Counts appearances, so a start-up step of an earlier one does not run on.
    unsigned appearance_ = 0;
    bool onScreen_ = false;
    ZelkCreditsViewGuard guard_;
    int creditsObserver_ = 0;
    int catalogObserver_ = 0;
};

} // namespace zelk::ui
