#include "ZelkbaseUI/Memory/ZelkVirtualMemoryWidgetModel.hpp"

#include <utility>

#include <QPointer>
#include <QVariantList>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandBus.hpp"
#include "ZelkbaseUI/Design/ZelkQtColor.hpp"
#include "ZelkbaseUI/Memory/ZelkMemoryWidgetRules.hpp"
#include "ZelkbaseUI/Memory/ZelkSuiteCommandAwaiter.hpp"

namespace zelk::ui {

namespace R = ZelkMemoryWidgetRules;

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

QVariantMap gaugeMap(const R::Gauge& gauge) {
    return {{"title", qt(gauge.title)},
            {"valueText", qt(gauge.valueText)},
            {"fraction", gauge.fraction},
            {"tint", toQColor(gauge.tint)}};
}

} // namespace

ZelkVirtualMemoryWidgetModel::ZelkVirtualMemoryWidgetModel(QObject* parent, ZelkSuiteCommandBus* bus)
    : QObject(parent), bus_(bus ? *bus : ZelkSuiteCommandBus::shared()), accent_(toQColor(ZelkGlassTokens::accentViolet())) {
    refresh();
}

void ZelkVirtualMemoryWidgetModel::setSummary(const ZelkVirtualMemorySummary& summary) {
    summary_ = summary;
    refresh();
}

void ZelkVirtualMemoryWidgetModel::setSourceApp(ZelkSuiteApp app) {
    sourceApp_ = app;
}

void ZelkVirtualMemoryWidgetModel::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
}

void ZelkVirtualMemoryWidgetModel::setOnFeedback(Feedback onFeedback) {
    onFeedback_ = std::move(onFeedback);
}

QString ZelkVirtualMemoryWidgetModel::language() const {
    return qt(std::string(language_.rawValue()));
}

void ZelkVirtualMemoryWidgetModel::setLanguage(const QString& code) {
    const auto language = ZelkLanguage::fromRawValue(code.toStdString()).value_or(ZelkLanguage::en);
    if (language == language_) {
        return;
    }
    language_ = language;
    rebuild();
}

void ZelkVirtualMemoryWidgetModel::setAccentColor(const QColor& colour) {
    if (colour == accent_) {
        return;
    }
    accent_ = colour;
    rebuild();
}

void ZelkVirtualMemoryWidgetModel::refresh() {
    const ZelkSuiteApp vito = ZelkSuiteApp::zelkVito;
    hasTool_ = vito.isCLIAvailable();
    installed_ = vito.isInstalled();
    running_ = vito.isRunning();
    rebuild();
}

void ZelkVirtualMemoryWidgetModel::rebuild() {
    const auto& s = summary_;
    QVariantMap pill{{"tint", toQColor(R::pillTint(s))},
                     {"title", qt(R::pillTitle(s, language_))},
                     {"symbol", qt(R::pillSymbol(s))},
                     {"tooltip", qt(R::pillTooltip(s, installed_ || running_, language_))}};

    const auto buttons = R::cardButtons(s, hasTool_, installed_, language_);
    QVariantList pills;
    for (const auto& stat : R::statPills(s, language_)) {
        pills.append(QVariantMap{{"label", qt(stat.label)},
                                 {"value", qt(stat.value)},
                                 {"detail", qt(stat.detail.value_or(""))},
                                 {"tint", toQColor(stat.tint)}});
    }
    const auto capacity = R::capacityBadgeText(s, language_);
    QVariantMap card{
        {"statusColor", toQColor(R::cardStatusColor(s))},
        {"title", qt(R::cardTitle(language_))},
        {"statusBadge", qt(R::statusBadgeText(s, language_))},
        {"showsLiveBadge", s.isZelkVitoRunning},
        {"capacityBadge", qt(capacity.value_or(""))},
        {"showsSmartOffload", buttons.smartOffload},
        {"smartOffloadTitle", qt(R::smartOffloadTitle(language_))},
        {"thawTitle", qt(buttons.thawTitle.value_or(""))},
        {"showsDiskLab", buttons.diskLab},
        {"physical", gaugeMap(R::physicalGauge(s, fromQColor(accent_), language_))},
        {"virtual", gaugeMap(R::virtualGauge(s, language_))},
        {"pills", pills},
    };
    if (pill == pill_ && card == card_) {
        return;
    }
    pill_ = std::move(pill);
    card_ = std::move(card);
    Q_EMIT contentChanged();
}

void ZelkVirtualMemoryWidgetModel::tapPill() {
    if (onTap_) {
        onTap_();
        return;
    }
    // Neither running nor installed: there is nothing to open, and the tooltip already says so.
    static_cast<void>(ZelkSuiteApp(ZelkSuiteApp::zelkVito).launch());
}

void ZelkVirtualMemoryWidgetModel::smartOffload() {
    runAwaited(false);
}

void ZelkVirtualMemoryWidgetModel::thawAll() {
    runAwaited(true);
}

void ZelkVirtualMemoryWidgetModel::runAwaited(bool thaw) {
    const ZelkSuiteCommandRequest request{
        .kind = thaw ? ZelkSuiteCommandKind::vitoThawAll : ZelkSuiteCommandKind::vitoSmartOffload,
        .from = sourceApp_,
        .to = ZelkSuiteApp::zelkVito,
        .timeoutSeconds = 45,
    };
    const auto command = thaw ? R::AwaitedCommand::thawAll : R::AwaitedCommand::smartOffload;
    ZelkSuiteCommandAwaiter::shared().await(
        bus_.execute(request), [feedback = onFeedback_, command, language = language_](const ZelkSuiteCommandResult& result) {
            if (feedback) {
                feedback(R::awaitedFeedback(command, result.succeeded, result.summary, language));
            }
        });
}

void ZelkVirtualMemoryWidgetModel::openDiskLab() {
    // The bus's interactive delivery is the drop itself: the command file and notification for a
    // running app brought to the front, the file and an opened bundle for an installed one.
    const bool delivered = bus_.send({.kind = ZelkSuiteCommandKind::vitoOpenDiskLab,
                                      .from = sourceApp_,
                                      .to = ZelkSuiteApp::zelkVito,
                                      .launchIfNeeded = true,
                                      .bringToFront = true});
    if (delivered) {
        return;
    }
    // A silent failure would leave the user pressing a button that does nothing.
    const ZelkSuiteApp vito = ZelkSuiteApp::zelkVito;
    report(vito.isInstalled() || vito.isRunning()
               ? zelkText("Could not open ZelkVito Disk Lab", "ZelkVito Disk Lab açılamadı", language_)
               : R::memoryAppNotInstalled(language_));
}

double ZelkVirtualMemoryWidgetModel::fillWidth(double fraction, double available) const {
    return R::fillWidth(fraction, available, 4);
}

void ZelkVirtualMemoryWidgetModel::report(const std::string& message) const {
    if (onFeedback_) {
        onFeedback_(message);
    }
}

} // namespace zelk::ui
