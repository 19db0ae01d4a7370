#include "ZelkoraApp/ViewModels/Studio/SettingsModel.hpp"

#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Permissions/ZelkPermissionCenter.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraApp/ViewModels/Studio/SettingsRules.hpp"
#include "ZelkoraApp/ViewModels/Studio/SuiteHubRules.hpp"

namespace zelkora {
namespace {

using LaunchVariants::qtText;

} // namespace

SettingsModel::SettingsModel(QObject* parent) : QObject(parent) {
    openAccessibilityPane = [this]() -> QString {
        const auto opened = zelk::ZelkPermissionCenter::openSystemSettings(zelk::ZelkSystemPermissionKind::accessibility);
        if (opened) {
            return {};
        }
        const zelk::ZelkLanguage language = controller_ ? controller_->config().language : zelk::ZelkLanguage::en;
        return qtText(opened.error().description(language));
    };
}

SettingsModel::~SettingsModel() = default;

QObject* SettingsModel::controllerObject() const {
    return controller_.get();
}

void SettingsModel::setControllerObject(QObject* object) {
    if (!controller_.rebind(this, object)) {
        return;
    }
    if (auto* controller = controller_.get()) {
        controller_.keep(connect(controller, &LaunchController::configChanged, this, [this] {
            Q_EMIT textsChanged();
            Q_EMIT ratesChanged();
            Q_EMIT refreshingChanged();
        }));
        controller_.keep(
            connect(controller, &LaunchController::isCurrencyLiveChanged, this, &SettingsModel::ratesChanged));
        controller_.keep(connect(controller, &LaunchController::currencyLastUpdatedChanged, this,
                                 &SettingsModel::ratesChanged));
        controller_.keep(connect(controller, &LaunchController::isRefreshingCurrencyChanged, this, [this] {
            Q_EMIT refreshingChanged();
            Q_EMIT ratesChanged();
        }));
    }
    Q_EMIT controllerChanged();
    Q_EMIT textsChanged();
    Q_EMIT ratesChanged();
    Q_EMIT refreshingChanged();
}

QVariantMap SettingsModel::texts() const {
    const zelk::ZelkLanguage language = controller_ ? controller_->config().language : zelk::ZelkLanguage::en;
    const auto t = [language](std::string_view en, std::string_view tr) { return qtText(zelk::zelkText(en, tr, language)); };
    // The desktop's chords, as the rest of the app writes them: Alt+Space and Ctrl+Alt+Space.
    const QString palette = LaunchController::paletteHotkeyLabel();
    const QString hub = LaunchController::suiteHubHotkeyLabel();
    return {
        {QStringLiteral("hotkeysTitle"), t("Global Shortcuts", "Global Kısayollar")},
        {QStringLiteral("hotkeysToggle"), t("Enable Global Hotkeys (", "Global Kısayolları Etkinleştir (") + palette +
                                              t(" Palette & ", " Palet & ") + hub + t(" Suite Hub)", " Paket Merkezi)")},
        {QStringLiteral("paletteKeys"), palette},
        {QStringLiteral("paletteShortcut"), t("Toggle Spotlight Command Palette", "Komut Paletini Aç / Kapat")},
        {QStringLiteral("hubKeys"), hub},
        {QStringLiteral("hubShortcut"), t("Open Halvero Suite Hub", "Halvero Paket Merkezini Aç")},
        {QStringLiteral("hotkeyNotActive"), t("Not active, another program holds it: ",
                                              "Etkin değil, başka bir program tutuyor: ")},
        {QStringLiteral("behaviorTitle"), t("Launcher & Expander Preferences", "Başlatıcı & Genişletici Tercihleri")},
        {QStringLiteral("suiteFirst"),
         t("Prioritize Halvero Suite Apps in Palette Results", "Palet Sonuçlarında Halvero Uygulamalarını Öne Çıkar")},
        {QStringLiteral("expander"), t("Enable Global Text Expander (Requires Accessibility)",
                                       "Global Metin Genişleticiyi Etkinleştir (Erişilebilirlik İzni Gerekir)")},
        {QStringLiteral("launchAtLogin"), t("Launch Zelkora at Login", "Oturum Açılışında Zelkora'yı Başlat")},
        {QStringLiteral("language"), t("Interface Language", "Arayüz Dili")},
        {QStringLiteral("ratesTitle"), t("Currency Exchange Rates (Frankfurter API)", "Döviz Kurları (Frankfurter API)")},
        {QStringLiteral("autoRefresh"),
         t("Automatically refresh live FX rates on startup", "Açılışta canlı döviz kurlarını otomatik yenile")},
        {QStringLiteral("systemTitle"), t("Permissions & Local Storage", "İzinler ve Yerel Depolama")},
        {QStringLiteral("accessibility"), t("Open Accessibility Settings", "Erişilebilirlik Ayarlarını Aç")},
        {QStringLiteral("dataFolder"), t("Reveal Data Folder", "Veri Klasörünü Göster")},
        {QStringLiteral("rescan"), t("Rescan Applications", "Uygulamaları Yeniden Tara")},
        {QStringLiteral("oneUSD"), QStringLiteral("1 USD")},
    };
}

QVariantList SettingsModel::rateTiles() const {
    if (!controller_) {
        return {};
    }
    // One copy of the table per build of the card, taken under the store's lock.
    QVariantList tiles;
    for (const auto& tile : SettingsRules::rateTiles(controller_->currencyStore().currentRates())) {
        tiles.append(QVariantMap{{QStringLiteral("code"), qtText(tile.code)},
                                 {QStringLiteral("rate"), qtText(tile.rateText)}});
    }
    return tiles;
}

QString SettingsModel::refreshLabel() const {
    const zelk::ZelkLanguage language = controller_ ? controller_->config().language : zelk::ZelkLanguage::en;
    const bool refreshing = controller_ && controller_->isRefreshingCurrency();
    return qtText(refreshing ? zelk::zelkText("Refreshing…", "Yenileniyor…", language)
                             : zelk::zelkText("Refresh Live FX Rates", "Canlı Kurları Güncelle", language));
}

QString SettingsModel::statusBadge() const {
    const zelk::ZelkLanguage language = controller_ ? controller_->config().language : zelk::ZelkLanguage::en;
    const bool live = controller_ && controller_->isCurrencyLive();
    return qtText(live ? zelk::zelkText("Live Rates Loaded", "Canlı Kurlar Aktif", language)
                       : zelk::zelkText("Offline Fallback Rates", "Çevrimdışı Yedek Kurlar", language));
}

void SettingsModel::setHotkeysEnabled(bool on) {
    if (controller_) {
        controller_->setPaletteHotkeyEnabled(on);
    }
}

void SettingsModel::setShowSuiteFirst(bool on) {
    if (controller_) {
        controller_->setShowSuiteFirst(on);
    }
}

void SettingsModel::setExpanderEnabled(bool on) {
    if (controller_) {
        controller_->setExpanderEnabled(on);
    }
}

void SettingsModel::setLaunchAtLogin(bool on) {
    if (controller_) {
        controller_->toggleLaunchAtLogin(on);
    }
}

void SettingsModel::setLanguage(const QString& code) {
    if (controller_) {
        controller_->setLanguageCode(code);
    }
}

void SettingsModel::setLiveCurrencyRefreshEnabled(bool on) {
    if (controller_) {
        controller_->setLiveCurrencyRefreshEnabled(on);
    }
}

void SettingsModel::refreshRates() {
    // The button is disabled while a refresh runs; the controller ignores a second one anyway.
    if (controller_ && !controller_->isRefreshingCurrency()) {
        controller_->refreshCurrencyRates(false);
    }
}

void SettingsModel::openAccessibilitySettings() {
    if (!controller_) {
        return;
    }
    // The X11 stand-in has no prompt to show; the probe is still asked, as the prompt would be.
    (void)zelk::ZelkPermissionCenter::isAccessibilityGranted(true);
    if (const QString problem = openAccessibilityPane(); !problem.isEmpty()) {
        controller_->showToast(LaunchVariants::stdText(problem), true);
    }
    controller_->refreshPermissionsAndExpander();
}

void SettingsModel::revealDataFolder() {
    if (controller_) {
        controller_->revealStorageFolder();
    }
}

void SettingsModel::rescanApplications() {
    if (controller_) {
        controller_->rescanApplications();
    }
}

int SettingsModel::columnCount(qreal width, qreal minimumItemWidth, qreal spacing) const {
    return SuiteHubRules::adaptiveColumns(width, minimumItemWidth, spacing).count;
}

} // namespace zelkora
