#include "ZelkoraApp/ViewModels/Studio/SuiteHubModel.hpp"

#include <fmt/format.h>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraApp/ViewModels/Studio/SuiteHubRules.hpp"
#include "ZelkoraCore/Apps/AppIndexerService.hpp"

namespace zelkora {
namespace {

using LaunchVariants::qtText;
using LaunchVariants::stdText;

QVariantMap card(const char* symbol, const std::string& title, const std::string& value, const std::string& subtitle) {
    return {{QStringLiteral("symbol"), QString::fromLatin1(symbol)},
            {QStringLiteral("title"), qtText(title)},
            {QStringLiteral("value"), qtText(value)},
            {QStringLiteral("subtitle"), qtText(subtitle)}};
}

QVariantMap appEntry(const IndexedApplication& app) {
    return {{QStringLiteral("id"), qtText(app.id())},
            {QStringLiteral("name"), qtText(app.name)},
            {QStringLiteral("path"), qtText(app.path)},
            {QStringLiteral("bundleID"), qtText(app.bundleID)},
            {QStringLiteral("version"), qtText("v" + app.version)}};
}

} // namespace

SuiteHubModel::SuiteHubModel(QObject* parent) : QObject(parent) {}

SuiteHubModel::~SuiteHubModel() = default;

QObject* SuiteHubModel::controllerObject() const {
    return controller_.get();
}

void SuiteHubModel::setControllerObject(QObject* object) {
    if (!controller_.rebind(this, object)) {
        return;
    }
    if (auto* controller = controller_.get()) {
        const auto everything = [this] {
            Q_EMIT textsChanged();
            Q_EMIT summaryChanged();
            refreshLists();
            Q_EMIT showAllMacAppsChanged();
        };
        controller_.keep(connect(controller, &LaunchController::configChanged, this, everything));
        controller_.keep(connect(controller, &LaunchController::applicationsChanged, this, [this] {
            Q_EMIT summaryChanged();
            refreshLists();
        }));
        controller_.keep(connect(controller, &LaunchController::runningBundleIDsChanged, this, [this] {
            Q_EMIT summaryChanged();
            refreshLists();
        }));
        controller_.keep(
            connect(controller, &LaunchController::snippetsChanged, this, &SuiteHubModel::summaryChanged));
        controller_.keep(connect(controller, &LaunchController::isGlobalExpanderActiveChanged, this,
                                 &SuiteHubModel::summaryChanged));
        controller_.keep(connect(controller, &LaunchController::isCurrencyLiveChanged, this,
                                 &SuiteHubModel::summaryChanged));
    }
    Q_EMIT controllerChanged();
    Q_EMIT textsChanged();
    Q_EMIT summaryChanged();
    refreshLists();
    Q_EMIT showAllMacAppsChanged();
}

void SuiteHubModel::setFilterText(const QString& text) {
    if (text == filterText_) {
        return;
    }
    filterText_ = text;
    Q_EMIT filterTextChanged();
    refreshLists();
}

void SuiteHubModel::setShowAllMacApps(bool on) {
    if (on == showAllMacApps_) {
        return;
    }
    showAllMacApps_ = on;
    Q_EMIT showAllMacAppsChanged();
    refreshLists();
}

std::string SuiteHubModel::text(std::string_view en, std::string_view tr) const {
    const zelk::ZelkLanguage language = controller_ ? controller_->config().language : zelk::ZelkLanguage::en;
    return zelk::zelkText(en, tr, language);
}

QVariantMap SuiteHubModel::texts() const {
    const auto t = [this](std::string_view en, std::string_view tr) { return qtText(text(en, tr)); };
    return {
        {QStringLiteral("filterPlaceholder"), t("Filter Halvero Suite & apps…", "Halvero ve diğer uygulamaları filtrele…")},
        {QStringLiteral("clearFilter"), t("Clear Filter", "Filtreyi Temizle")},
        {QStringLiteral("revealWorkspace"), t("Reveal Workspace", "Çalışma Alanını Aç")},
        {QStringLiteral("installedSuite"), t("Installed Halvero Suite", "Kurulu Halvero Paketi")},
        {QStringLiteral("hotkey"), t("Hotkey: ", "Kısayol: ") + LaunchController::suiteHubHotkeyLabel()},
        {QStringLiteral("emptyTitle"), t("No matching Halvero apps found", "Eşleşen Halvero uygulaması bulunamadı")},
        {QStringLiteral("emptyDetail"),
         t("Installed apps in ~/Applications, /Applications or the desktop's application folders with "
           "com.halvero.* or Zelk* appear here automatically.",
           "~/Applications, /Applications veya masaüstünün uygulama klasörlerindeki com.halvero.* veya Zelk* "
           "uygulamaları burada otomatik görünür.")},
        {QStringLiteral("revealInFileManager"), t("Show in File Manager", "Dosya Yöneticisinde Göster")},
        {QStringLiteral("running"), t("Running", "Çalışıyor")},
        {QStringLiteral("ready"), t("Ready", "Hazır")},
        {QStringLiteral("focus"), t("Focus", "Öne Getir")},
        {QStringLiteral("launch"), t("Launch", "Başlat")},
    };
}

QVariantList SuiteHubModel::summaryCards() const {
    if (!controller_) {
        return {};
    }
    const LaunchController& c = *controller_;
    const auto suite = c.quorraApps();
    const std::size_t running = SuiteHubRules::runningSuiteCount(suite, c.runningBundleIDs());
    const std::size_t triggers = SuiteHubRules::enabledSnippetCount(c.snippets());
    return {
        card("sparkles.rectangle.stack.fill", text("Halvero Suite", "Halvero Paketi"), fmt::format("{}", suite.size()),
             fmt::format("{}{}", running, text(" running now", " şu an çalışıyor"))),
        card("app.badge.checkmark.fill", text("Indexed Apps", "İndeksli Uygulamalar"),
             fmt::format("{}", c.applications().size()), text("Fuzzy + frecency ranked", "Fuzzy + kullanım sıklığı")),
        card("text.insert", text("Text Expander", "Metin Genişletici"),
             c.isGlobalExpanderActive() ? text("Active", "Aktif") : text("Sandbox", "Test Modu"),
             fmt::format("{}{}", triggers, text(" active triggers", " aktif tetikleyici"))),
        card("dollarsign.arrow.circlepath", text("FX & Calculator", "Döviz & Hesaplayıcı"),
             c.isCurrencyLive() ? text("Live FX", "Canlı Kur") : text("Offline FX", "Çevrimdışı Kur"),
             text("8 currencies · units · dates", "8 döviz · birim · tarih")),
    };
}

QVariantList SuiteHubModel::computeQuorraApps() const {
    if (!controller_) {
        return {};
    }
    const auto suite = controller_->quorraApps();
    const zelk::ZelkLanguage language = controller_->config().language;
    QVariantList list;
    for (const std::size_t index : SuiteHubRules::filteredQuorraApps(suite, stdText(filterText_))) {
        const IndexedApplication& app = suite[index];
        const QuorraAppMeta meta = AppIndexerService::quorraMeta(app.name);
        QVariantMap entry = appEntry(app);
        entry.insert(QStringLiteral("tagline"), qtText(zelk::zelkText(meta.taglineEN, meta.taglineTR, language)));
        entry.insert(QStringLiteral("symbolName"), qtText(meta.symbolName));
        entry.insert(QStringLiteral("isRunning"), controller_->isApplicationRunning(app));
        list.append(entry);
    }
    return list;
}

QVariantList SuiteHubModel::computeMacApps() const {
    if (!controller_ || !isMacGridVisible()) {
        return {};
    }
    const auto apps = controller_->standardMacApps();
    QVariantList list;
    for (const std::size_t index : SuiteHubRules::filteredMacApps(apps, stdText(filterText_))) {
        list.append(appEntry(apps[index]));
    }
    return list;
}

bool SuiteHubModel::isMacGridVisible() const {
    return SuiteHubRules::isMacGridVisible(showAllMacApps_, stdText(filterText_));
}

QString SuiteHubModel::computeMacAppsHeader() const {
    const std::size_t count = controller_ ? controller_->standardMacAppCount() : 0;
    return qtText(fmt::format("{}{})", text("Indexed Applications (", "İndekslenmiş Uygulamalar ("), count));
}

QString SuiteHubModel::gridToggleTitle() const {
    return qtText(showAllMacApps_ ? text("Hide Grid", "Gizle") : text("Browse Apps", "Uygulamaları Göster"));
}

void SuiteHubModel::launchApp(const QString& path) {
    if (controller_) {
        controller_->launchAppAtPath(path);
    }
}

void SuiteHubModel::revealApp(const QString& path) {
    if (controller_) {
        controller_->revealApplication(path);
    }
}

void SuiteHubModel::revealWorkspace() {
    if (controller_) {
        controller_->triggerSystemCommand(SystemCommandKind(SystemCommandKind::revealQuorraWorkspace));
    }
}

int SuiteHubModel::columnCount(qreal width, qreal minimumItemWidth, qreal spacing) const {
    return SuiteHubRules::adaptiveColumns(width, minimumItemWidth, spacing).count;
}

int SuiteHubModel::macTileLimit() {
    return static_cast<int>(SuiteHubRules::macAppTileLimit);
}

void SuiteHubModel::refreshLists() {
    // Computed once per change and published only when different, so a keystroke that changes
    // nothing visible rebuilds nothing, and every binding reads the same list.
    QVariantList suite = computeQuorraApps();
    if (suite != quorraApps_) {
        quorraApps_ = std::move(suite);
        Q_EMIT quorraAppsChanged();
    }
    QVariantList mac = computeMacApps();
    const bool visible = isMacGridVisible();
    QString header = computeMacAppsHeader();
    if (mac != macApps_ || visible != macGridVisible_ || header != macAppsHeader_) {
        macApps_ = std::move(mac);
        macGridVisible_ = visible;
        macAppsHeader_ = std::move(header);
        Q_EMIT macAppsChanged();
    }
}

} // namespace zelkora
