#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZelkPlatform/Base/NotificationCenter.hpp"
#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "Zelkbase/Hotkeys/ZelkGlobalHotkeyManager.hpp"
#include "Zelkbase/Logging/ZelkAppLogger.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerEnvironment.hpp"
#include "ZelkoraApp/ViewModels/LaunchStudioTab.hpp"
#include "ZelkoraApp/ViewModels/PalettePanel.hpp"
#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"
#include "ZelkoraCore/Expander/ClipboardWorker.hpp"
#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"
#include "ZelkoraCore/Models/LaunchCategory.hpp"
#include "ZelkoraCore/Models/LaunchConfig.hpp"
#include "ZelkoraCore/Models/LaunchResultItem.hpp"
#include "ZelkoraCore/Models/SuiteBusActionDescriptor.hpp"
#include "ZelkoraCore/Models/SystemCommandKind.hpp"
#include "ZelkoraCore/Search/PaletteSearchCoordinator.hpp"
#include "ZelkoraCore/Store/LaunchStateSaver.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"
#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"

class QFileSystemWatcher;

namespace zelkora {

class PaletteKeyMonitor;

// The GUI app's one controller: the launcher's interface state, published to the views as
// properties that notify only when their value changed, and every user action of the palette,
// the menu-bar popover, the suite hub and the studio pages. Main thread only; background work
// (the application scan, the exchange-rate download, suite and system commands) runs on the
// controller's own threads and comes back through the main executor.
class LaunchController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString selectedTab READ selectedTabText WRITE setSelectedTabText NOTIFY selectedTabChanged)
    Q_PROPERTY(bool paletteHotkeyEnabled READ paletteHotkeyEnabled WRITE setPaletteHotkeyEnabled NOTIFY
                   configChanged)
    Q_PROPERTY(bool expanderEnabled READ expanderEnabled WRITE setExpanderEnabled NOTIFY configChanged)
    Q_PROPERTY(bool showSuiteFirst READ showSuiteFirst WRITE setShowSuiteFirst NOTIFY configChanged)
    Q_PROPERTY(QString language READ languageCode WRITE setLanguageCode NOTIFY configChanged)
    Q_PROPERTY(bool liveCurrencyRefreshEnabled READ liveCurrencyRefreshEnabled WRITE
                   setLiveCurrencyRefreshEnabled NOTIFY configChanged)
    Q_PROPERTY(QVariantList applications READ applicationsVariant NOTIFY applicationsChanged)
    Q_PROPERTY(QVariantList quorraApps READ quorraAppsVariant NOTIFY applicationsChanged)
    Q_PROPERTY(QVariantList standardMacApps READ standardAppsVariant NOTIFY applicationsChanged)
    Q_PROPERTY(QStringList runningBundleIDs READ runningBundleIDsVariant NOTIFY runningBundleIDsChanged)
    Q_PROPERTY(QVariantList snippets READ snippetsVariant NOTIFY snippetsChanged)
    Q_PROPERTY(QVariantList webSearches READ webSearchesVariant NOTIFY webSearchesChanged)
    Q_PROPERTY(QVariantMap frecency READ frecencyVariant NOTIFY frecencyChanged)
    Q_PROPERTY(bool isScanningApps READ isScanningApps NOTIFY isScanningAppsChanged)
    Q_PROPERTY(
        QString paletteQuery READ paletteQueryText WRITE setPaletteQueryText NOTIFY paletteQueryChanged)
    Q_PROPERTY(
        QString paletteFilter READ paletteFilterText WRITE setPaletteFilterText NOTIFY paletteFilterChanged)
    Q_PROPERTY(QVariant paletteCalculation READ paletteCalculationVariant NOTIFY paletteCalculationChanged)
    Q_PROPERTY(QVariantList paletteResults READ paletteResultsVariant NOTIFY paletteResultsChanged)
    Q_PROPERTY(int selectedResultIndex READ selectedResultIndex WRITE setSelectedResultIndex NOTIFY
                   selectedResultIndexChanged)
    Q_PROPERTY(bool isPaletteVisible READ isPaletteVisible NOTIFY isPaletteVisibleChanged)
    Q_PROPERTY(int paletteFocusNonce READ paletteFocusNonce NOTIFY paletteFocusNonceChanged)
    Q_PROPERTY(
        bool shouldShowCategoryFilterBar READ shouldShowCategoryFilterBar NOTIFY categoryFilterBarChanged)
    Q_PROPERTY(bool isAccessibilityGranted READ isAccessibilityGranted NOTIFY isAccessibilityGrantedChanged)
    Q_PROPERTY(bool isGlobalExpanderActive READ isGlobalExpanderActive NOTIFY isGlobalExpanderActiveChanged)
    Q_PROPERTY(bool isCurrencyLive READ isCurrencyLive NOTIFY isCurrencyLiveChanged)
    Q_PROPERTY(
        QDateTime currencyLastUpdated READ currencyLastUpdatedVariant NOTIFY currencyLastUpdatedChanged)
    Q_PROPERTY(bool isRefreshingCurrency READ isRefreshingCurrency NOTIFY isRefreshingCurrencyChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(QString pendingConfirmationCommand READ pendingConfirmationText WRITE
                   setPendingConfirmationText NOTIFY pendingConfirmationCommandChanged)
    Q_PROPERTY(bool isVersionLogsSheetPresented READ isVersionLogsSheetPresented WRITE
                   setVersionLogsSheetPresented NOTIFY isVersionLogsSheetPresentedChanged)
    Q_PROPERTY(QString toastMessage READ toastMessageText NOTIFY toastMessageChanged)
    Q_PROPERTY(bool toastIsError READ toastIsError NOTIFY toastIsErrorChanged)
    Q_PROPERTY(QVariant liveVMSummary READ liveVMSummaryVariant NOTIFY liveVMSummaryChanged)
    Q_PROPERTY(QVariant liveDaniStatus READ liveDaniStatusVariant NOTIFY liveDaniStatusChanged)
    Q_PROPERTY(QVariant liveMoroStatus READ liveMoroStatusVariant NOTIFY liveMoroStatusChanged)
    Q_PROPERTY(QVariantList liveActivityTiles READ liveActivityTilesVariant NOTIFY liveActivityTilesChanged)
    Q_PROPERTY(QString hotkeyProblem READ hotkeyProblemText NOTIFY hotkeyProblemChanged)
    // Whether each chord is held now: a place that shows one marks it while it is not.
    Q_PROPERTY(bool paletteHotkeyActive READ paletteHotkeyActive NOTIFY hotkeyStateChanged)
    Q_PROPERTY(bool suiteHubHotkeyActive READ suiteHubHotkeyActive NOTIFY hotkeyStateChanged)
    // What the studio shows about the state file until the user dismisses it: a file that could
    // not be used and where it was set aside. Empty for none.
    Q_PROPERTY(QString stateFileNotice READ stateFileNoticeText NOTIFY stateFileNoticeChanged)
    // Why the latest changes are not on disk yet; empty once a save succeeded.
    Q_PROPERTY(QString unsavedChanges READ unsavedChangesText NOTIFY unsavedChangesChanged)
    Q_PROPERTY(QString appVersionLabel READ appVersionLabelText CONSTANT)
    Q_PROPERTY(QString paletteHotkeyLabel READ paletteHotkeyLabel CONSTANT)
    Q_PROPERTY(QString suiteHubHotkeyLabel READ suiteHubHotkeyLabel CONSTANT)

  public:
    using FrecencyMap = std::map<std::string, FrecencyRecord, std::less<>>;

    // Alt+Space and Ctrl+Alt+Space.
    static constexpr std::uint32_t spaceKeyCode = 49;
    static constexpr std::uint32_t paletteHotkeyModifiers = 0x0800;
    static constexpr std::uint32_t suiteHubHotkeyModifiers = 0x1800;
    static constexpr int paletteRowLimit = 24;
    // How long keys typed right after the palette's hot key are kept for the palette once it is
    // shown, while it has not yet taken the focus; then they are dropped.
    static constexpr std::chrono::milliseconds typeAheadLimit{500};

    explicit LaunchController(LaunchStore store, LaunchControllerEnvironment environment = {},
                              QObject* parent = nullptr);
    // Releases the hot keys, stops the expander, every timer and every background task, so that
    // nothing calls into the controller once it is gone.
    ~LaunchController() override;

    // --- state (C++ side) ---
    LaunchStudioTab selectedTab() const { return selectedTab_; }
    void setSelectedTab(LaunchStudioTab tab);
    const LaunchConfig& config() const { return config_; }
    // Stores the settings and, when they changed, runs the configuration-change sequence.
    void setConfig(const LaunchConfig& config);
    const std::vector<IndexedApplication>& applications() const { return applications_->list; }
    std::vector<IndexedApplication> quorraApps() const;
    std::vector<IndexedApplication> standardMacApps() const;
    // How many `standardMacApps()` would hold, without copying a large index to count it.
    std::size_t standardMacAppCount() const;
    const std::set<std::string>& runningBundleIDs() const { return runningBundleIDs_; }
    bool isApplicationRunning(const IndexedApplication& app) const;
    const std::vector<TextExpansionSnippet>& snippets() const { return snippets_; }
    const std::vector<WebSearchShortcut>& webSearches() const { return webSearches_; }
    const FrecencyMap& frecency() const { return frecency_; }
    bool isScanningApps() const { return isScanningApps_; }
    const std::string& paletteQuery() const { return paletteQuery_; }
    // Searches at once.
    void setPaletteQuery(const std::string& query);
    // The search field's text, as typed: searched once the keys already waiting are handled, so
    // that a burst of queued keys runs one search, for the latest text. Every action on the rows
    // searches first if a search is still due.
    void typePaletteQuery(const std::string& query);
    bool isPaletteSearchPending() const { return paletteSearchPending_; }
    std::optional<LaunchCategory> paletteFilter() const { return paletteFilter_; }
    void setPaletteFilter(std::optional<LaunchCategory> filter);
    const std::optional<CalculationResult>& paletteCalculation() const { return paletteCalculation_; }
    const std::vector<LaunchResultItem>& paletteResults() const { return paletteResults_; }
    int selectedResultIndex() const { return selectedResultIndex_; }
    void setSelectedResultIndex(int index);
    bool isPaletteVisible() const { return isPaletteVisible_; }
    int paletteFocusNonce() const { return paletteFocusNonce_; }
    bool shouldShowCategoryFilterBar() const;
    bool isAccessibilityGranted() const { return isAccessibilityGranted_; }
    bool isGlobalExpanderActive() const { return isGlobalExpanderActive_; }
    bool isCurrencyLive() const { return isCurrencyLive_; }
    const std::optional<zelk::Date>& currencyLastUpdated() const { return currencyLastUpdated_; }
    bool isRefreshingCurrency() const { return isRefreshingCurrency_; }
    bool launchAtLogin() const { return launchAtLogin_; }
    const std::optional<SystemCommandKind>& pendingConfirmationCommand() const {
        return pendingConfirmation_;
    }
    void setPendingConfirmationCommand(std::optional<SystemCommandKind> kind);
    bool isVersionLogsSheetPresented() const { return isVersionLogsSheetPresented_; }
    void setVersionLogsSheetPresented(bool presented);
    const std::optional<std::string>& toastMessage() const { return toastMessage_; }
    bool toastIsError() const { return toastIsError_; }
    const std::optional<zelk::ZelkVirtualMemorySummary>& liveVMSummary() const { return liveVMSummary_; }
    const std::optional<zelk::ZelkDaniLiveStatus>& liveDaniStatus() const { return liveDaniStatus_; }
    const std::optional<zelk::ZelkMoroLiveStatus>& liveMoroStatus() const { return liveMoroStatus_; }
    const std::vector<zelk::ZelkLiveActivityTile>& liveActivityTiles() const { return liveActivityTiles_; }
    // Why a global hot key could not be had, naming the chord; empty while both work (or the
    // hot keys are switched off). Set once per registration, not repeated as a toast.
    const std::string& hotkeyProblem() const { return hotkeyProblem_; }
    std::optional<std::uint32_t> paletteHotkeyID() const { return paletteHotkeyID_; }
    bool paletteHotkeyActive() const { return paletteHotkeyID_.has_value(); }
    bool suiteHubHotkeyActive() const { return suiteHubHotkeyID_.has_value(); }
    // Whether a tray host shows the app's icon: the refusal names the icon's menu only then.
    void setHasTrayHost(bool hasTrayHost);
    // Shows the refusal of a hot key as a toast, for its full time from now: called when the
    // window that shows toasts appears.
    void announceHotkeyProblem();
    std::optional<std::uint32_t> suiteHubHotkeyID() const { return suiteHubHotkeyID_; }
    std::string appVersionLabel() const;
    std::vector<SuiteBusActionDescriptor> quickFeaturedSuiteActions() const;

    const NaturalCalculatorEngine& calculator() const { return *calculator_; }
    const CurrencyRateStore& currencyStore() const { return *currencyStore_; }
    TextExpanderEngine& expander() { return *expander_; }
    zelk::ZelkAppLogger& logger() const { return logger_; }
    const LaunchStore& store() const { return store_; }

    // How many palette searches ran (the search runs on the main thread on every change).
    int paletteSearchCount() const { return paletteSearchCount_; }

    // --- start-up, windows, refreshes ---
    void setPalettePanel(std::shared_ptr<PalettePanel> panel);
    void bindStudioWindowOpener(std::function<void()> opener);
    Q_INVOKABLE void refreshPermissionsAndExpander();
    Q_INVOKABLE void refreshRunningApps();
    Q_INVOKABLE void rescanApplications();
    Q_INVOKABLE void refreshCurrencyRates(bool silent);
    Q_INVOKABLE void refreshSuiteTelemetry();

    // --- palette ---
    Q_INVOKABLE void toggleCommandPalette();
    void openCommandPalette(const std::optional<std::string>& prefill);
    Q_INVOKABLE void openCommandPalette() { openCommandPalette(std::nullopt); }
    Q_INVOKABLE void openCommandPaletteWith(const QString& prefill);
    Q_INVOKABLE void hidePalette();
    // The panel closed by itself.
    Q_INVOKABLE void paletteDidDismiss();
    void recomputePaletteResults(bool resetSelection);
    // Runs the search typePaletteQuery left due, if it has not run yet.
    void runPendingPaletteSearch();
    void installPaletteKeyMonitor();
    void removePaletteKeyMonitor();
    bool hasPaletteKeyMonitor() const { return keyMonitor_ != nullptr; }
    // Keys typed after the palette's hot key are held for the palette, which is not ready yet.
    bool isAwaitingTypeAhead() const { return typeAheadTimer_ && typeAheadTimer_->isActive(); }
    // True when the key was taken and must not reach the search field. `hasOnlyCommand` is the
    // platform's command modifier (Ctrl here) held alone.
    bool handlePaletteKeyDown(const std::optional<std::string>& charactersIgnoringModifiers,
                              bool hasOnlyCommand);
    Q_INVOKABLE void moveSelection(int delta);
    Q_INVOKABLE void executeSelectedResult();
    Q_INVOKABLE void executeResult(int index);
    Q_INVOKABLE void copyActivePaletteResult(bool dismissPalette);
    void copyCalculationToClipboard(const CalculationResult& calculation, bool dismissPalette);
    Q_INVOKABLE void copyPaletteCalculation(bool dismissPalette);
    Q_INVOKABLE void openSuiteHubFromHotkey();
    // "Ctrl+1" to "Ctrl+9" for rows 0 to 8, else empty.
    Q_INVOKABLE QString shortcutLabel(int rowIndex) const;

    // --- actions ---
    void executeResult(const LaunchResultItem& item);
    // False when the state could not be saved (already logged and shown).
    bool recordFrecency(const std::string& key);
    void launchApp(const IndexedApplication& app);
    Q_INVOKABLE void launchAppAtPath(const QString& path);
    void triggerSystemCommand(SystemCommandKind kind);
    void executeSystemCommandNow(SystemCommandKind kind);
    Q_INVOKABLE void triggerSystemCommand(const QString& rawValue);
    Q_INVOKABLE void executeSystemCommandNow(const QString& rawValue);
    Q_INVOKABLE void executeSuiteBusCommand(const QString& targetAppRaw, const QString& commandKindRaw,
                                            const QString& title, bool bringToFront);
    void showToast(const std::string& message, bool isError);

    // --- editing and settings ---
    Q_INVOKABLE void addSnippet(const QString& trigger, const QString& title, const QString& templateText);
    // False when nothing was stored: no snippet with that id, or its trigger is another's.
    bool updateSnippet(const TextExpansionSnippet& snippet);
    void toggleSnippetEnabled(const zelk::crypto::Uuid& id);
    void deleteSnippet(const TextExpansionSnippet& snippet);
    void copyExpandedSnippet(const TextExpansionSnippet& snippet);
    void recordSnippetExpanded(const TextExpansionSnippet& snippet);
    // Hands the state to the saver thread (or, while another program writes the file, keeps it
    // for after the file is read again) and returns true. A failure comes back later on the main
    // thread, as an error toast and the "not saved" banner, and is tried again.
    bool persistState();
    // Waits until every save handed over is written, and takes in its outcome: for callers that
    // read the state file right after a change.
    void flushPendingSaves();
    // Takes in what another program saved to the state file since we last read or wrote it;
    // runs by itself whenever the file changes.
    void reloadStateFromDisk();
    Q_INVOKABLE void addWebSearch(const QString& keyword, const QString& title, const QString& urlTemplate);
    enum class WebSearchAddOutcome { added, incomplete, duplicate };
    // addWebSearch with its outcome; a keyword or template with nothing left after trimming is
    // ignored without a toast.
    WebSearchAddOutcome tryAddWebSearch(const QString& keyword, const QString& title, const QString& urlTemplate);
    void deleteWebSearch(const WebSearchShortcut& shortcut);
    void runWebSearch(const WebSearchShortcut& shortcut, const std::string& query);
    Q_INVOKABLE void toggleLaunchAtLogin(bool enabled);
    Q_INVOKABLE void revealStorageFolder();
    // Shows an application's bundle or desktop entry in the file browser.
    Q_INVOKABLE void revealApplication(const QString& path);

    // The QML forms of the editing operations, by identifier.
    Q_INVOKABLE void updateSnippet(const QString& id, const QString& trigger, const QString& title,
                                   const QString& templateText);
    Q_INVOKABLE void toggleSnippetEnabled(const QString& id);
    Q_INVOKABLE void deleteSnippet(const QString& id);
    Q_INVOKABLE void copyExpandedSnippet(const QString& id);
    Q_INVOKABLE void deleteWebSearch(const QString& id);
    Q_INVOKABLE void runWebSearch(const QString& id, const QString& query);

    // --- property forms for QML ---
    QString selectedTabText() const;
    void setSelectedTabText(const QString& raw);
    bool paletteHotkeyEnabled() const { return config_.paletteHotkeyEnabled; }
    void setPaletteHotkeyEnabled(bool on);
    bool expanderEnabled() const { return config_.expanderEnabled; }
    void setExpanderEnabled(bool on);
    bool showSuiteFirst() const { return config_.showSuiteFirst; }
    void setShowSuiteFirst(bool on);
    QString languageCode() const;
    void setLanguageCode(const QString& code);
    bool liveCurrencyRefreshEnabled() const { return config_.liveCurrencyRefreshEnabled; }
    void setLiveCurrencyRefreshEnabled(bool on);
    QVariantList applicationsVariant() const;
    QVariantList quorraAppsVariant() const;
    QVariantList standardAppsVariant() const;
    QStringList runningBundleIDsVariant() const;
    QVariantList snippetsVariant() const;
    QVariantList webSearchesVariant() const;
    QVariantMap frecencyVariant() const;
    QString paletteQueryText() const;
    void setPaletteQueryText(const QString& query);
    QString paletteFilterText() const;
    void setPaletteFilterText(const QString& raw);
    QVariant paletteCalculationVariant() const;
    QVariantList paletteResultsVariant() const;
    QDateTime currencyLastUpdatedVariant() const;
    QString pendingConfirmationText() const;
    void setPendingConfirmationText(const QString& raw);
    QString toastMessageText() const;
    QVariant liveVMSummaryVariant() const;
    QVariant liveDaniStatusVariant() const;
    QVariant liveMoroStatusVariant() const;
    QVariantList liveActivityTilesVariant() const;
    QString hotkeyProblemText() const;
    QString stateFileNoticeText() const { return QString::fromStdString(stateFileNotice_); }
    QString unsavedChangesText() const { return QString::fromStdString(unsavedChanges_); }
    const std::string& stateFileNotice() const { return stateFileNotice_; }
    const std::string& unsavedChanges() const { return unsavedChanges_; }
    Q_INVOKABLE void dismissStateFileNotice();
    QString appVersionLabelText() const;
    static QString paletteHotkeyLabel();
    static QString suiteHubHotkeyLabel();

  Q_SIGNALS:
    void selectedTabChanged();
    void configChanged();
    void applicationsChanged();
    void runningBundleIDsChanged();
    void snippetsChanged();
    void webSearchesChanged();
    void frecencyChanged();
    void isScanningAppsChanged();
    void paletteQueryChanged();
    void paletteFilterChanged();
    void paletteCalculationChanged();
    void paletteResultsChanged();
    void selectedResultIndexChanged();
    void isPaletteVisibleChanged();
    void paletteFocusNonceChanged();
    void categoryFilterBarChanged();
    void isAccessibilityGrantedChanged();
    void isGlobalExpanderActiveChanged();
    void isCurrencyLiveChanged();
    void currencyLastUpdatedChanged();
    void isRefreshingCurrencyChanged();
    void launchAtLoginChanged();
    void pendingConfirmationCommandChanged();
    void isVersionLogsSheetPresentedChanged();
    void toastMessageChanged();
    void toastIsErrorChanged();
    void liveVMSummaryChanged();
    void liveDaniStatusChanged();
    void liveMoroStatusChanged();
    void liveActivityTilesChanged();
    void hotkeyProblemChanged();
    void hotkeyStateChanged();
    void stateFileNoticeChanged();
    void unsavedChangesChanged();

  private:
    // A new record identifier, or none after telling the user that none could be made.
    std::optional<zelk::crypto::Uuid> newIdentifier();
    void reportTriggerTaken(const std::string& trigger);
    // Puts the snippet's template, filled in, on the clipboard and records its use, then runs
    // `copied`; shows the error instead when the clipboard would not take it. A template that
    // quotes the clipboard waits for its text off the main thread, so this may finish later.
    void copyExpansionOf(const TextExpansionSnippet& snippet, std::function<void(LaunchController&)> copied);
    // When a copied snippet's dates are taken.
    zelk::Date expansionMoment() const;
    struct Alive {};
    // One scan's list and what the palette search reads of it, made together on the scan's thread
    // and never changed afterwards. The next scan compares what it finds with it there, so that
    // the main thread only swaps the two when something changed, and a list it replaces is freed
    // off the main thread too.
    struct ScannedApplications {
        std::vector<IndexedApplication> list;
        PaletteSearchIndex searchIndex;
    };

    // Runs `work` on the main thread later, unless the controller is gone by then.
    void postToMain(std::function<void(LaunchController&)> work);
    std::string text(std::string_view en, std::string_view tr) const;
    void configureGlobalHotkeys();
    void configDidChange();
    void startStatusPolling();
    void statusPollTick();
    // `found` is null when the scan found exactly the list already shown.
    void applyScan(std::shared_ptr<const ScannedApplications> found,
                   LaunchControllerEnvironment::RunningAppsProbe probe);
    void releaseOffTheMainThread(std::shared_ptr<const ScannedApplications> list,
                                 LaunchControllerEnvironment::RunningAppsProbe probe);
    void prewarmSuiteIcons(std::vector<std::string> paths);
    void applyCurrencyRefresh(bool succeeded, bool silent);
    void refreshRunningAppsSoon();
    void refreshSuiteTelemetrySoon();
    struct SuiteTelemetryReading;
    void applySuiteTelemetry(SuiteTelemetryReading reading);
    void hidePaletteSteps();
    void armTypeAhead();
    void awaitTypeAhead();
    void deliverTypeAhead();
    void endTypeAhead();
    void setSnippets(std::vector<TextExpansionSnippet> snippets);
    void setWebSearches(std::vector<WebSearchShortcut> shortcuts);
    void setFrecency(FrecencyMap table);
    void setPaletteVisible(bool visible);
    void setToast(std::optional<std::string> message, bool isError);
    void setHotkeyProblem(std::string problem);
    void composeHotkeyProblem();
    void emitHotkeyStateIfChanged();
    // The snippet list changed: the expander, the file, the palette. False when saving failed.
    bool refreshAfterSnippetChange();
    bool refreshAfterWebSearchChange();
    bool openWebAddress(const std::string& address);
    bool putOnClipboard(const std::string& text);
    // Runs `finish` on the main thread with the clipboard's text (empty when it holds none). When
    // `needed` is false, or there is no clipboard, that happens at once with the empty text;
    // otherwise the text is read on the clipboard thread (an owner that never answers is given up
    // on within the reader's own limit) and `finish` runs when it arrives, unless the controller
    // is gone by then.
    void withClipboardText(bool needed, std::function<void(LaunchController&, const std::string&)> finish);
    static bool templateQuotesClipboard(std::string_view templateText);
    const TextExpansionSnippet* findSnippet(const zelk::crypto::Uuid& id) const;
    const WebSearchShortcut* findWebSearch(const zelk::crypto::Uuid& id) const;
    void emitFilterBarIfChanged(bool before);
    // Takes the query and tells of it; false when it is the query already.
    bool storePaletteQuery(const std::string& query);
    void watchStateFile();
    // Sets an unusable state file aside and tells the user what, where and why.
    void setAsideAndTell(const LaunchStoreError& problem, bool atStart);
    void setStateFileNotice(std::string notice);
    void setUnsavedChanges(std::string why);
    // Tries once more to save what failed to save, at quit: a failure is said on standard
    // error and in the log, since nothing else is left to show it.
    void saveBeforeQuit();
    // Takes in a valid outside version, keeping the launches the user made meanwhile.
    void takeInOutsideState(LaunchPersistedState state);
    // On the main thread after each write of the saver.
    void saveFinished(const LaunchStateSaver::Outcome& outcome);
    void applySaveResult(const LaunchStateSaver::Result& result);
    // What waited for the saver to be idle: the store is used on the main thread only then.
    void saverWentIdle();
    // A change the watch reported: starts or extends the settle time when it is not our own.
    void stateFileMayHaveChanged(zelk::Date seenAt);

    LaunchStore store_;
    LaunchControllerEnvironment env_;
    std::unique_ptr<zelk::ZelkAppLogger> ownLogger_;
    zelk::ZelkAppLogger& logger_;

    LaunchStudioTab selectedTab_ = LaunchStudioTab::suiteHub;
    LaunchConfig config_;
    std::shared_ptr<const ScannedApplications> applications_ = std::make_shared<const ScannedApplications>();
    std::set<std::string> runningBundleIDs_;
    // Made with the index it tells about, on the scan's thread.
    LaunchControllerEnvironment::RunningAppsProbe runningAppsProbe_;
    std::vector<TextExpansionSnippet> snippets_;
    std::vector<WebSearchShortcut> webSearches_;
    FrecencyMap frecency_;
    bool isScanningApps_ = false;
    std::string paletteQuery_;
    std::optional<LaunchCategory> paletteFilter_;
    std::optional<CalculationResult> paletteCalculation_;
    std::vector<LaunchResultItem> paletteResults_;
    int selectedResultIndex_ = 0;
    bool isPaletteVisible_ = false;
    int paletteFocusNonce_ = 0;
    bool isAccessibilityGranted_ = false;
    bool isGlobalExpanderActive_ = false;
    bool isCurrencyLive_ = false;
    std::optional<zelk::Date> currencyLastUpdated_;
    bool isRefreshingCurrency_ = false;
    bool launchAtLogin_ = false;
    std::optional<SystemCommandKind> pendingConfirmation_;
    bool isVersionLogsSheetPresented_ = false;
    std::optional<std::string> toastMessage_;
    bool toastIsError_ = false;
    std::optional<zelk::ZelkVirtualMemorySummary> liveVMSummary_;
    std::optional<zelk::ZelkDaniLiveStatus> liveDaniStatus_;
    std::optional<zelk::ZelkMoroLiveStatus> liveMoroStatus_;
    std::vector<zelk::ZelkLiveActivityTile> liveActivityTiles_;
    std::string hotkeyProblem_;
    // Empty once asked and none runs.
    std::optional<std::string> windowManager_;
    bool hasTrayHost_ = false;
    std::pair<bool, bool> announcedHotkeyState_{false, false};

    std::shared_ptr<CurrencyRateStore> currencyStore_;
    std::unique_ptr<NaturalCalculatorEngine> calculator_;
    SuiteCommandCatalogSource suiteCatalog_;
    SnippetPlaceholderExpander placeholderExpander_;
    std::unique_ptr<TextExpanderEngine> expander_;
    std::unique_ptr<zelk::ZelkGlobalHotkeyManager> hotkeyManager_;
    std::optional<std::uint32_t> paletteHotkeyID_;
    std::optional<std::uint32_t> suiteHubHotkeyID_;
    std::shared_ptr<PalettePanel> palettePanel_;
    std::unique_ptr<PaletteKeyMonitor> keyMonitor_;
    std::optional<zelk::platform::DistributedNotificationCenter::Token> telemetryObserver_;
    zelk::platform::ObserverRegistration reopenWindowObserver_;
    bool hasReopenObserver_ = false;
    std::function<void()> onRequestOpenStudioWindow_;
    bool suppressPaletteRecompute_ = false;
    bool paletteSearchPending_ = false;
    int paletteSearchCount_ = 0;

    std::unique_ptr<QFileSystemWatcher> stateWatcher_;
    // The telemetry files are read on a thread of ours; a request while a read runs is served by
    // one more read after it.
    bool telemetryReading_ = false;
    bool telemetryReadAgain_ = false;
    std::string stateFileNotice_;
    std::string unsavedChanges_;
    // A failed save is tried again by this; its interval doubles up to the longest.
    QTimer saveRetryTimer_;
    std::chrono::milliseconds saveRetryDelay_{0};
    // Runs once the state file has been still for the settle time after an outside change;
    // saves wait for it, so that what the other program wrote is read before ours replaces it.
    QTimer stateSettleTimer_;
    bool saveWaitsForSettle_ = false;
    // Encodes and writes the state off the main thread. Made once the state is loaded; joined at
    // quit, after the last save.
    std::unique_ptr<LaunchStateSaver> saver_;
    std::uint64_t appliedSaveGeneration_ = 0;
    // A change the watch reported while the saver was busy (when it was first seen), and a re-read
    // whose settle time ended then: both wait until it is idle.
    std::optional<zelk::Date> stateChangeWhileSaving_;
    bool reloadWaitsForSaver_ = false;
    // When the current burst of outside changes began: launches since then are the user's own.
    zelk::Date outsideBurstStart_{};
    QTimer toastTimer_;
    QTimer statusPollTimer_;
    QTimer iconPrewarmTimer_;
    std::vector<std::string> pendingIconPaths_;
    std::unique_ptr<QTimer> typeAheadTimer_;
    std::chrono::steady_clock::time_point typeAheadDeadline_;

    // Read on the main thread only: posted work runs when this is still alive.
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>();
    // Reads of the general clipboard; none when there is no clipboard. Joined before alive_ goes,
    // so a read still under way hands its answer to a controller that turns it away.
    std::unique_ptr<ClipboardWorker> clipboardReads_;
    // Declared last: its threads are cancelled and joined before anything they use goes away.
    zelk::platform::TaskGroup tasks_;
};

} // namespace zelkora
