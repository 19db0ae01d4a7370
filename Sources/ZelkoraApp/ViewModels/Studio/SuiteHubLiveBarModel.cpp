#include "ZelkoraApp/ViewModels/Studio/SuiteHubLiveBarModel.hpp"

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkoraApp/ViewModels/LaunchController.hpp"
#include "ZelkoraApp/ViewModels/LaunchVariants.hpp"
#include "ZelkoraApp/ViewModels/Studio/SuiteHubLiveBarRules.hpp"

namespace zelkora {
namespace {

using LaunchVariants::qtText;

} // namespace

SuiteHubLiveBarModel::SuiteHubLiveBarModel(QObject* parent) : QObject(parent) {}

SuiteHubLiveBarModel::~SuiteHubLiveBarModel() = default;

QObject* SuiteHubLiveBarModel::controllerObject() const {
    return controller_.get();
}

void SuiteHubLiveBarModel::setControllerObject(QObject* object) {
    if (!controller_.rebind(this, object)) {
        return;
    }
    if (auto* controller = controller_.get()) {
        for (const auto signal : {&LaunchController::liveVMSummaryChanged, &LaunchController::liveDaniStatusChanged,
                                  &LaunchController::liveMoroStatusChanged,
                                  &LaunchController::liveActivityTilesChanged, &LaunchController::configChanged,
                                  &LaunchController::applicationsChanged}) {
            controller_.keep(connect(controller, signal, this, &SuiteHubLiveBarModel::changed));
        }
    }
    Q_EMIT controllerChanged();
    Q_EMIT changed();
}

bool SuiteHubLiveBarModel::isVisible() const {
    if (!controller_) {
        return false;
    }
    const LaunchController& c = *controller_;
    return SuiteHubLiveBarRules::isVisible(c.liveVMSummary().has_value(), c.liveDaniStatus().has_value(),
                                           c.liveMoroStatus().has_value(), !c.liveActivityTiles().empty(),
                                           !c.quickFeaturedSuiteActions().empty());
}

QVariantMap SuiteHubLiveBarModel::texts() const {
    const zelk::ZelkLanguage language = controller_ ? controller_->config().language : zelk::ZelkLanguage::en;
    return {
        {QStringLiteral("title"), qtText(zelk::zelkText("Live Suite Bus", "Canlı Paket Otobüsü", language))},
        {QStringLiteral("refreshTooltip"),
         qtText(zelk::zelkText("Refresh live telemetry", "Canlı telemetriyi yenile", language))},
    };
}

bool SuiteHubLiveBarModel::hasRamPill() const {
    return controller_ && controller_->liveVMSummary().has_value();
}

QString SuiteHubLiveBarModel::ramPillText() const {
    return hasRamPill() ? qtText(SuiteHubLiveBarRules::ramPillText(*controller_->liveVMSummary())) : QString();
}

bool SuiteHubLiveBarModel::isMemoryCritical() const {
    return hasRamPill() && SuiteHubLiveBarRules::isMemoryCritical(*controller_->liveVMSummary());
}

bool SuiteHubLiveBarModel::hasCpuPill() const {
    return controller_ && controller_->liveDaniStatus().has_value();
}

QString SuiteHubLiveBarModel::cpuPillText() const {
    return hasCpuPill() ? qtText(SuiteHubLiveBarRules::cpuPillText(*controller_->liveDaniStatus())) : QString();
}

bool SuiteHubLiveBarModel::hasFrozenPill() const {
    return controller_ && SuiteHubLiveBarRules::showsFrozenPill(controller_->liveMoroStatus());
}

QString SuiteHubLiveBarModel::frozenPillText() const {
    return hasFrozenPill() ? qtText(SuiteHubLiveBarRules::frozenPillText(*controller_->liveMoroStatus(),
                                                                         controller_->config().language))
                           : QString();
}

QVariantList SuiteHubLiveBarModel::actions() const {
    if (!controller_) {
        return {};
    }
    const zelk::ZelkLanguage language = controller_->config().language;
    QVariantList list;
    for (const SuiteBusActionDescriptor& action : controller_->quickFeaturedSuiteActions()) {
        list.append(QVariantMap{
            {QStringLiteral("id"), qtText(action.id)},
            {QStringLiteral("title"), qtText(zelk::zelkText(action.titleEN, action.titleTR, language))},
            {QStringLiteral("symbolName"), qtText(action.symbolName)},
            {QStringLiteral("targetApp"), qtText(action.targetApp.rawValue())},
            {QStringLiteral("commandKind"), qtText(action.commandKind.rawValue())},
            {QStringLiteral("bringToFront"), action.bringToFront},
        });
    }
    return list;
}

void SuiteHubLiveBarModel::refresh() {
    if (controller_) {
        controller_->refreshSuiteTelemetry();
    }
}

void SuiteHubLiveBarModel::runAction(int index) {
    const QVariantList list = actions();
    if (!controller_ || index < 0 || index >= list.size()) {
        return;
    }
    const QVariantMap action = list[index].toMap();
    controller_->executeSuiteBusCommand(action[QStringLiteral("targetApp")].toString(),
                                        action[QStringLiteral("commandKind")].toString(),
                                        action[QStringLiteral("title")].toString(),
                                        action[QStringLiteral("bringToFront")].toBool());
}

} // namespace zelkora
