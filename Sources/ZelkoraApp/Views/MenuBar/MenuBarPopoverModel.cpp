#include "ZelkoraApp/Views/MenuBar/MenuBarPopoverModel.hpp"

#include <chrono>

#include <QCoreApplication>

#include "ZelkPlatform/Base/PreferredLanguages.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"

namespace zelkora {

using LaunchVariants::qtText;
using LaunchVariants::stdText;

MenuBarPopoverModel::MenuBarPopoverModel(LaunchController& controller, QObject* parent)
    : QObject(parent), onQuit([] { QCoreApplication::quit(); }), controller_(controller) {
    connect(&controller_, &LaunchController::configChanged, this, [this] {
        Q_EMIT textsChanged();
        reevaluate();
    });
    connect(&controller_, &LaunchController::applicationsChanged, this, &MenuBarPopoverModel::suiteAppsChanged);
    connect(&controller_, &LaunchController::runningBundleIDsChanged, this,
            &MenuBarPopoverModel::suiteAppsChanged);
    // Live rates arrive through the controller; a shown conversion follows them.
    connect(&controller_, &LaunchController::isCurrencyLiveChanged, this, &MenuBarPopoverModel::reevaluate);
    connect(&controller_, &LaunchController::currencyLastUpdatedChanged, this,
            &MenuBarPopoverModel::reevaluate);
}

void MenuBarPopoverModel::setQuickMathQuery(const QString& query) {
    if (query == query_) {
        return;
    }
    query_ = query;
    Q_EMIT quickMathQueryChanged();
    reevaluate();
}

void MenuBarPopoverModel::reevaluate() {
    // The query goes as typed: the engine trims it.
    std::optional<CalculationResult> next = controller_.calculator().evaluate(
        stdText(query_), clock(), zelk::platform::currentTimeZoneIdentifier());
    if (next != result_) {
        result_ = std::move(next);
        Q_EMIT resultChanged();
    }
}

QString MenuBarPopoverModel::shortVersion() const {
    return qtText(zelk::ZelkAppVersion::current(zelk::ZelkBundle::main(), "1.0.0", "100").shortVersion);
}

QString MenuBarPopoverModel::buildNumber() const {
    return qtText(zelk::ZelkAppVersion::current(zelk::ZelkBundle::main(), "1.0.0", "100").buildNumber);
}

QString MenuBarPopoverModel::languageCode() const {
    const auto code = controller_.config().language.rawValue();
    return QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
}

QString MenuBarPopoverModel::formattedAnswer() const {
    return result_ ? qtText(result_->formattedAnswer) : QString();
}

QString MenuBarPopoverModel::detail() const {
    return result_ ? qtText(result_->detail) : QString();
}

int MenuBarPopoverModel::suiteAppCount() const {
    return static_cast<int>(controller_.quorraApps().size());
}

QVariantList MenuBarPopoverModel::suiteApps() const {
    QVariantList rows;
    const auto apps = controller_.quorraApps();
    for (const auto& app : apps) {
        if (rows.size() == listedSuiteApps) {
            break;
        }
        rows.append(QVariantMap{{"id", qtText(app.id())},
                                {"name", qtText(app.name)},
                                {"path", qtText(app.path)},
                                {"isRunning", controller_.isApplicationRunning(app)}});
    }
    return rows;
}

QVariantMap MenuBarPopoverModel::texts() const {
    const auto language = controller_.config().language;
    const auto text = [language](std::string_view en, std::string_view tr) {
        return qtText(zelk::zelkText(en, tr, language));
    };
    return {
        {"openPalette", text("Open Command Palette", "Komut Paletini Aç")},
        {"quickCalculator", text("Quick Calculator", "Hızlı Hesaplayıcı")},
        {"copy", text("Copy", "Kopyala")},
        {"suite", text("Halvero Suite", "Halvero Paketi")},
        {"noSuiteApps", text("No Halvero apps indexed yet", "Henüz Halvero uygulaması yok")},
        {"openStudio", text("Open Studio", "Stüdyoyu Aç")},
        {"quit", text("Quit", "Çıkış")},
        // Fixed in every language.
        {"placeholder", QStringLiteral("1850 + 20%  |  100 usd to try")},
        {"productName", QStringLiteral("Zelkora")},
    };
}

QString MenuBarPopoverModel::appVersionLabel() const {
    return controller_.appVersionLabelText();
}

QString MenuBarPopoverModel::paletteHotkeyLabel() const {
    return LaunchController::paletteHotkeyLabel();
}

void MenuBarPopoverModel::openCommandPalette() {
    controller_.openCommandPalette(std::nullopt);
}

void MenuBarPopoverModel::copyResult() {
    if (result_) {
        const CalculationResult shown = *result_;
        controller_.copyCalculationToClipboard(shown, false);
    }
}

void MenuBarPopoverModel::launchApp(const QString& path) {
    controller_.launchAppAtPath(path);
}

void MenuBarPopoverModel::openStudio() {
    if (onOpenStudio) {
        onOpenStudio();
    }
}

void MenuBarPopoverModel::quit() {
    if (onQuit) {
        onQuit();
    }
}

} // namespace zelkora
