#include "ZelkoraApp/ViewModels/Studio/StudioWindowModel.hpp"

#include <QFile>

#include "Zelkbase/Appearance/ZelkProductPalette.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "Zelkbase/Versions/ZelkVersionBadge.hpp"
#include "ZelkbaseUI/Design/ZelkQtColor.hpp"
#include "ZelkbaseUI/Versions/ZelkVersionLogsViewState.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraApp/ViewModels/Studio/StudioWindowRules.hpp"

namespace zelkora {

const QString StudioWindowModel::pageBaseUrl = QStringLiteral("qrc:/Zelkora/Studio/");

namespace {

using LaunchVariants::qtText;

} // namespace

StudioWindowModel::StudioWindowModel(LaunchController& controller, QObject* parent)
    : QObject(parent), controller_(controller) {
    readVersion();
    connect(&controller_, &LaunchController::configChanged, this, [this] {
        readVersion();
        Q_EMIT textsChanged();
        Q_EMIT tabsChanged();
        Q_EMIT scanningChanged();
        Q_EMIT confirmationChanged();
    });
    connect(&controller_, &LaunchController::applicationsChanged, this, &StudioWindowModel::tabsChanged);
    connect(&controller_, &LaunchController::snippetsChanged, this, &StudioWindowModel::tabsChanged);
    connect(&controller_, &LaunchController::selectedTabChanged, this, &StudioWindowModel::selectedTabChanged);
    connect(&controller_, &LaunchController::isScanningAppsChanged, this, &StudioWindowModel::scanningChanged);
    connect(&controller_, &LaunchController::pendingConfirmationCommandChanged, this,
            &StudioWindowModel::confirmationChanged);
    connect(&controller_, &LaunchController::isVersionLogsSheetPresentedChanged, this,
            &StudioWindowModel::syncWindowState);
    syncWindowState();
}

StudioWindowModel::~StudioWindowModel() = default;

void StudioWindowModel::readVersion() {
    // Read anew whenever the header is rebuilt, as the badge and the feedback link show it.
    version_ = zelk::ZelkAppVersion::current(zelk::ZelkBundle::main(), "1.0.0", "100");
}

QObject* StudioWindowModel::controllerObject() const {
    return &controller_;
}

QColor StudioWindowModel::accent() const {
    // The studio keeps its violet whatever palette the state file names.
    return zelk::ui::toQColor(zelk::ZelkProductPalette(zelk::ZelkProductPalette::deepViolet).accentColor());
}

QString StudioWindowModel::language() const {
    return qtText(controller_.config().language.rawValue());
}

QVariantMap StudioWindowModel::texts() const {
    const zelk::ZelkLanguage language = controller_.config().language;
    const auto text = [language](std::string_view en, std::string_view tr) {
        return qtText(zelk::zelkText(en, tr, language));
    };
    return {
        {QStringLiteral("title"), QStringLiteral("Zelkora")},
        {QStringLiteral("subtitle"), text("Command Palette · Natural Calculator · Text Expander · Suite Hub",
                                          "Komut Paleti · Akıllı Hesaplayıcı · Metin Genişletici · Paket Merkezi")},
        // The palette's chord on this desktop is Alt+Space.
        {QStringLiteral("palette"), text("Palette ", "Palet ") + LaunchController::paletteHotkeyLabel()},
        {QStringLiteral("paletteTitle"), text("Palette", "Palet")},
        {QStringLiteral("paletteKeys"), LaunchController::paletteHotkeyLabel()},
        {QStringLiteral("notActive"), text(" (not active)", " (etkin değil)")},
        {QStringLiteral("confirmTitle"), text("Confirm Destructive Action", "Kalıcı İşlemi Onayla")},
        {QStringLiteral("confirmButton"), text("Empty Trash", "Çöp Sepetini Boşalt")},
        {QStringLiteral("cancelButton"), text("Cancel", "Vazgeç")},
    };
}

QVariantList StudioWindowModel::tabs() const {
    const zelk::ZelkLanguage language = controller_.config().language;
    const std::size_t suiteApps = controller_.quorraApps().size();
    const std::size_t snippets = controller_.snippets().size();
    QVariantList list;
    for (const LaunchStudioTab tab : LaunchStudioTab::allCases()) {
        list.append(QVariantMap{
            {QStringLiteral("tab"), qtText(tab.rawValue())},
            {QStringLiteral("label"), qtText(StudioWindowRules::tabLabel(tab, language, suiteApps, snippets))},
            {QStringLiteral("symbol"), qtText(StudioWindowRules::tabSymbol(tab))},
        });
    }
    return list;
}

QString StudioWindowModel::selectedTab() const {
    return qtText(controller_.selectedTab().rawValue());
}

QUrl StudioWindowModel::pageUrl() const {
    return QUrl(pageBaseUrl + qtText(StudioWindowRules::pageFile(controller_.selectedTab())));
}

bool StudioWindowModel::pageAvailable() const {
    // A page that is not built into the program leaves the page area empty rather than failing.
    return QFile::exists(QStringLiteral(":/Zelkora/Studio/") +
                         qtText(StudioWindowRules::pageFile(controller_.selectedTab())));
}

bool StudioWindowModel::isScanning() const {
    return controller_.isScanningApps();
}

QString StudioWindowModel::rescanLabel() const {
    const zelk::ZelkLanguage language = controller_.config().language;
    return controller_.isScanningApps() ? qtText(zelk::zelkText("Scanning…", "Taranıyor…", language))
                                        : qtText(zelk::zelkText("Rescan", "Tara", language));
}

bool StudioWindowModel::hasPendingConfirmation() const {
    return controller_.pendingConfirmationCommand().has_value();
}

QString StudioWindowModel::confirmationMessage() const {
    const auto& pending = controller_.pendingConfirmationCommand();
    if (!pending) {
        return {};
    }
    return qtText(StudioWindowRules::confirmationMessage(*pending, controller_.config().language));
}

QString StudioWindowModel::shortVersion() const {
    return qtText(version_.shortVersion);
}

QString StudioWindowModel::buildNumber() const {
    return qtText(version_.buildNumber);
}

QString StudioWindowModel::badgeText() const {
    return qtText(zelk::ZelkVersionBadge{version_, false}.text());
}

QString StudioWindowModel::tooltip() const {
    return qtText(zelk::zelkText("Version & Runtime Logs", "Sürüm & Uygulama Logları", controller_.config().language));
}

QVariantMap StudioWindowModel::colors() const {
    return zelk::zelkGlassTokenColors();
}

bool StudioWindowModel::isPresented() const {
    return controller_.isVersionLogsSheetPresented();
}

QObject* StudioWindowModel::windowState() const {
    return windowState_.data();
}

void StudioWindowModel::selectTab(const QString& tab) {
    controller_.setSelectedTabText(tab);
}

void StudioWindowModel::rescan() {
    // The button is disabled while a scan runs; the controller ignores a second request anyway.
    if (!controller_.isScanningApps()) {
        controller_.rescanApplications();
    }
}

void StudioWindowModel::openPalette() {
    controller_.openCommandPalette(std::nullopt);
}

void StudioWindowModel::confirmPending() {
    const auto pending = controller_.pendingConfirmationCommand();
    if (!pending) {
        return;
    }
    // Cleared first, so that a second click on a closing dialog finds nothing to run.
    controller_.setPendingConfirmationCommand(std::nullopt);
    controller_.executeSystemCommandNow(*pending);
}

void StudioWindowModel::cancelPending() {
    controller_.setPendingConfirmationCommand(std::nullopt);
}

void StudioWindowModel::present() {
    controller_.setVersionLogsSheetPresented(true);
}

void StudioWindowModel::dismiss() {
    controller_.setVersionLogsSheetPresented(false);
}

void StudioWindowModel::syncWindowState() {
    const bool presented = controller_.isVersionLogsSheetPresented();
    if (presented && !windowState_) {
        // Each opening starts afresh: the "All" filter, the app's own releases only.
        windowState_ = new zelk::ZelkVersionLogsViewState(
            QStringLiteral("Zelkora"), version_, controller_.logger(),
            zelk::ZelkProductPalette(zelk::ZelkProductPalette::deepViolet), controller_.config().language, {},
            std::nullopt, {}, this);
    } else if (!presented && windowState_) {
        windowState_->deleteLater();
        windowState_.clear();
    }
    Q_EMIT isPresentedChanged();
}

} // namespace zelkora
