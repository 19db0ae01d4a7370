#include "ZelkbaseUI/Feedback/ZelkFeedbackButtonModel.hpp"

#include "Zelkbase/Feedback/ZelkFeedbackService.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackDesktop.hpp"

namespace zelk::ui {
namespace {

ZelkLanguage languageOf(const QString& code) {
    return ZelkLanguage::fromRawValue(code.toStdString()).value_or(ZelkLanguage::en);
}

} // namespace

ZelkFeedbackButtonModel::ZelkFeedbackButtonModel(QObject* parent) : QObject(parent) {}

QString ZelkFeedbackButtonModel::label() const {
    return QString::fromStdString(
        zelkText("Send Feedback & Ideas", "Geri Bildirim & Fikir Gönder", languageOf(language_)));
}

QString ZelkFeedbackButtonModel::tooltip() const {
    return QString::fromStdString(zelkText("Listening to you — Report a bug or share an idea",
                                           "Sizi dinliyoruz — Hata bildir veya fikir paylaş", languageOf(language_)));
}

QString ZelkFeedbackButtonModel::webFormUrl() const {
    const auto kind = ZelkFeedbackKind::fromRawValue(kind_.toStdString()).value_or(ZelkFeedbackKind::feature);
    const std::optional<std::string> base =
        baseURL_.isEmpty() ? std::nullopt : std::optional<std::string>(baseURL_.toStdString());
    const auto url = ZelkFeedbackService::webFeedbackURL(appName_.toStdString(),
                                                         {shortVersion_.toStdString(), buildNumber_.toStdString()},
                                                         kind, languageOf(language_), base);
    return url ? QString::fromStdString(*url) : QString();
}

void ZelkFeedbackButtonModel::activate() const {
    if (const QString url = webFormUrl(); !url.isEmpty()) {
        ZelkFeedbackDesktop::openUrl(url);
    }
}

} // namespace zelk::ui
