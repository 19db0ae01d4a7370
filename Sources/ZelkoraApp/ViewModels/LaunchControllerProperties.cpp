// The controller's properties in the forms the QML views read and write.
#include <QDateTime>

#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"

namespace zelkora {

using LaunchVariants::qtText;
using LaunchVariants::stdText;

QString LaunchController::selectedTabText() const {
    return qtText(selectedTab_.rawValue());
}

void LaunchController::setSelectedTabText(const QString& raw) {
    if (const auto tab = LaunchStudioTab::fromRawValue(stdText(raw))) {
        setSelectedTab(*tab);
    }
}

void LaunchController::setPaletteHotkeyEnabled(bool on) {
    LaunchConfig next = config_;
    next.paletteHotkeyEnabled = on;
    setConfig(next);
}

void LaunchController::setExpanderEnabled(bool on) {
    LaunchConfig next = config_;
    next.expanderEnabled = on;
    setConfig(next);
}

void LaunchController::setShowSuiteFirst(bool on) {
    LaunchConfig next = config_;
    next.showSuiteFirst = on;
    setConfig(next);
}

QString LaunchController::languageCode() const {
    return qtText(config_.language.rawValue());
}

void LaunchController::setLanguageCode(const QString& code) {
    if (const auto language = zelk::ZelkLanguage::fromRawValue(stdText(code))) {
        LaunchConfig next = config_;
        next.language = *language;
        setConfig(next);
    }
}

void LaunchController::setLiveCurrencyRefreshEnabled(bool on) {
    LaunchConfig next = config_;
    next.liveCurrencyRefreshEnabled = on;
    setConfig(next);
}

namespace {

QVariantList applicationList(const std::vector<IndexedApplication>& apps,
                             const LaunchController& controller) {
    QVariantList list;
    for (const auto& app : apps) {
        QVariantMap map = LaunchVariants::fromJson(app.toJson()).toMap();
        map.insert("id", qtText(app.id()));
        map.insert("isRunning", controller.isApplicationRunning(app));
        list.append(map);
    }
    return list;
}

} // namespace

QVariantList LaunchController::applicationsVariant() const {
    return applicationList(applications_->list, *this);
}

QVariantList LaunchController::quorraAppsVariant() const {
    return applicationList(quorraApps(), *this);
}

QVariantList LaunchController::standardAppsVariant() const {
    return applicationList(standardMacApps(), *this);
}

QStringList LaunchController::runningBundleIDsVariant() const {
    QStringList list;
    for (const auto& id : runningBundleIDs_) {
        list.append(qtText(id));
    }
    return list;
}

QVariantList LaunchController::snippetsVariant() const {
    QVariantList list;
    for (const auto& snippet : snippets_) {
        list.append(LaunchVariants::fromJson(snippet.toJson()));
    }
    return list;
}

QVariantList LaunchController::webSearchesVariant() const {
    QVariantList list;
    for (const auto& shortcut : webSearches_) {
        list.append(LaunchVariants::fromJson(shortcut.toJson()));
    }
    return list;
}

QVariantMap LaunchController::frecencyVariant() const {
    QVariantMap map;
    for (const auto& [key, record] : frecency_) {
        map.insert(qtText(key), LaunchVariants::fromJson(record.toJson()));
    }
    return map;
}

QString LaunchController::paletteQueryText() const {
    return qtText(paletteQuery_);
}

void LaunchController::setPaletteQueryText(const QString& query) {
    typePaletteQuery(stdText(query));
}

QString LaunchController::paletteFilterText() const {
    return paletteFilter_ ? qtText(paletteFilter_->rawValue()) : QString();
}

void LaunchController::setPaletteFilterText(const QString& raw) {
    if (raw.isEmpty()) {
        setPaletteFilter(std::nullopt);
    } else if (const auto category = LaunchCategory::fromRawValue(stdText(raw))) {
        setPaletteFilter(*category);
    }
}

QVariant LaunchController::paletteCalculationVariant() const {
    return paletteCalculation_ ? QVariant(LaunchVariants::calculation(*paletteCalculation_)) : QVariant();
}

QVariantList LaunchController::paletteResultsVariant() const {
    QVariantList list;
    int row = 0;
    for (const auto& item : paletteResults_) {
        list.append(LaunchVariants::resultItem(item, row++));
    }
    return list;
}

QDateTime LaunchController::currencyLastUpdatedVariant() const {
    if (!currencyLastUpdated_) {
        return {};
    }
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(currencyLastUpdated_->time_since_epoch());
    return QDateTime::fromMSecsSinceEpoch(ms.count(), Qt::UTC);
}

QString LaunchController::pendingConfirmationText() const {
    return pendingConfirmation_ ? qtText(pendingConfirmation_->rawValue()) : QString();
}

void LaunchController::setPendingConfirmationText(const QString& raw) {
    setPendingConfirmationCommand(raw.isEmpty() ? std::nullopt
                                                : SystemCommandKind::fromRawValue(stdText(raw)));
}

QString LaunchController::toastMessageText() const {
    return toastMessage_ ? qtText(*toastMessage_) : QString();
}

QVariant LaunchController::liveVMSummaryVariant() const {
    return liveVMSummary_ ? QVariant(LaunchVariants::memorySummary(*liveVMSummary_)) : QVariant();
}

QVariant LaunchController::liveDaniStatusVariant() const {
    return liveDaniStatus_ ? LaunchVariants::fromJson(liveDaniStatus_->toJson()) : QVariant();
}

QVariant LaunchController::liveMoroStatusVariant() const {
    return liveMoroStatus_ ? LaunchVariants::fromJson(liveMoroStatus_->toJson()) : QVariant();
}

QVariantList LaunchController::liveActivityTilesVariant() const {
    QVariantList list;
    for (const auto& tile : liveActivityTiles_) {
        list.append(LaunchVariants::fromJson(tile.toJson()));
    }
    return list;
}

QString LaunchController::hotkeyProblemText() const {
    return qtText(hotkeyProblem_);
}

QString LaunchController::appVersionLabelText() const {
    return qtText(appVersionLabel());
}

QString LaunchController::paletteHotkeyLabel() {
    // Linux keyboards say Alt, not Option (⌥).
    return QStringLiteral("Alt+Space");
}

QString LaunchController::suiteHubHotkeyLabel() {
    return QStringLiteral("Ctrl+Alt+Space");
}

} // namespace zelkora
