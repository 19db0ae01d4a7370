#include "ZelkbaseUI/Versions/ZelkVersionBadgeButtonModel.hpp"

#include <utility>

#include "Zelkbase/Versions/ZelkVersionBadge.hpp"
#include "ZelkbaseUI/Versions/ZelkVersionLogsText.hpp"

namespace zelk {

ZelkVersionBadgeButtonModel::ZelkVersionBadgeButtonModel(QString appName, ZelkAppVersion version,
                                                         ZelkAppLogger* logger, ZelkProductPalette palette,
                                                         ZelkLanguage language, bool showBuild,
                                                         bool showFeedbackButton,
                                                         std::optional<ZelkBundle> bundle, QObject* parent)
    : QObject(parent), appName_(std::move(appName)), version_(std::move(version)),
      logger_(logger != nullptr ? *logger : ZelkAppLogger::shared(appName_.toStdString())), palette_(palette),
      language_(language), showBuild_(showBuild), showFeedbackButton_(showFeedbackButton),
      bundle_(std::move(bundle)) {}

QString ZelkVersionBadgeButtonModel::badgeText() const {
    return QString::fromStdString(ZelkVersionBadge{version_, showBuild_}.text());
}

QString ZelkVersionBadgeButtonModel::tooltip() const {
    return QString::fromStdString(ZelkVersionLogsText::badgeTooltip(version_, language_));
}

void ZelkVersionBadgeButtonModel::setPresented(bool presented) {
    if (presented == isPresented_) {
        return;
    }
    isPresented_ = presented;
    if (presented) {
        // The sheet never falls back to other releases than the app's own.
        windowState_ = new ZelkVersionLogsViewState(appName_, version_, logger_, palette_, language_, {},
                                                    bundle_, {}, this);
    } else if (windowState_) {
        windowState_->deleteLater();
        windowState_.clear();
    }
    emit isPresentedChanged();
}

} // namespace zelk
