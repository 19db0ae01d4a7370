#include "ZelkbaseUI/Memory/ZelkOffloadProgressBannerModel.hpp"

#include <utility>

#include <QVariantList>

#include "ZelkbaseUI/Design/ZelkQtColor.hpp"
#include "ZelkbaseUI/Memory/ZelkMemoryWidgetRules.hpp"

namespace zelk::ui {

namespace R = ZelkMemoryWidgetRules;

namespace {

QString qt(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

ZelkOffloadProgressBannerModel::ZelkOffloadProgressBannerModel(QObject* parent) : QObject(parent) {
    progress_.totalSteps = 4;
    progress_.stepIndex = 1;
    rebuild();
}

void ZelkOffloadProgressBannerModel::setProgress(const ZelkVitoOffloadLiveProgress& progress) {
    progress_ = progress;
    rebuild();
}

void ZelkOffloadProgressBannerModel::setOnCancel(std::function<void()> onCancel) {
    onCancel_ = std::move(onCancel);
    rebuild();
}

void ZelkOffloadProgressBannerModel::setOnDismiss(std::function<void()> onDismiss) {
    onDismiss_ = std::move(onDismiss);
    rebuild();
}

QString ZelkOffloadProgressBannerModel::language() const {
    return qt(std::string(language_.rawValue()));
}

void ZelkOffloadProgressBannerModel::setLanguage(const QString& code) {
    const auto language = ZelkLanguage::fromRawValue(code.toStdString()).value_or(ZelkLanguage::en);
    if (language == language_) {
        return;
    }
    language_ = language;
    rebuild();
}

void ZelkOffloadProgressBannerModel::setCompact(bool compact) {
    if (compact == compact_) {
        return;
    }
    compact_ = compact;
    rebuild();
}

void ZelkOffloadProgressBannerModel::rebuild() {
    const auto& p = progress_;
    QVariantList steps;
    for (const auto& step : R::bannerSteps(p, language_)) {
        steps.append(QVariantMap{{"title", qt(step.title)},
                                 {"state", step.state == R::StepState::done     ? QStringLiteral("done")
                                           : step.state == R::StepState::active ? QStringLiteral("active")
                                                                                : QStringLiteral("pending")},
                                 {"colour", toQColor(step.colour)},
                                 {"fillOpacity", step.fillOpacity},
                                 {"symbol", qt(step.symbol)},
                                 {"semibold", step.semibold}});
    }
    QVariantMap content{
        {"isRunning", p.isRunning},
        {"accent", toQColor(R::bannerAccent(p))},
        {"badge", qt(R::bannerBadgeText(p, language_))},
        {"title", qt(R::bannerTitle(p, language_))},
        {"byteCounts", qt(R::bannerByteCounts(p).value_or(""))},
        {"percent", qt(R::bannerPercentText(p.fractionCompleted))},
        {"barFraction", R::bannerBarFraction(p.fractionCompleted)},
        {"detail", qt(R::bannerDetail(p, language_))},
        {"showsCancel", p.isRunning && static_cast<bool>(onCancel_)},
        {"showsDismiss", !p.isRunning && static_cast<bool>(onDismiss_)},
        {"cancelTitle", qt(R::cancelTitle(language_))},
        {"steps", steps},
    };
    if (content == content_) {
        return;
    }
    content_ = std::move(content);
    Q_EMIT contentChanged();
}

double ZelkOffloadProgressBannerModel::fillWidth(double fraction, double available) const {
    return R::fillWidth(fraction, available, 6);
}

void ZelkOffloadProgressBannerModel::cancel() {
    if (onCancel_) {
        onCancel_();
    }
}

void ZelkOffloadProgressBannerModel::dismiss() {
    if (onDismiss_) {
        onDismiss_();
    }
}

} // namespace zelk::ui
