#include "ZelkbaseUI/Credits/ZelkLanguageAwareUIState.hpp"

#include <QMetaObject>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk::ui {

ZelkLanguageAwareUIState::ZelkLanguageAwareUIState(QObject* parent) : QObject(parent) {
    auto& center = platform::NotificationCenter::shared();
    // Queued on this object: Qt drops the call with the object, so a state destroyed before the
    // event loop gets to it is not touched. Removing the observer waits for a post under way.
    const auto token = center.addObserver(std::string(zelkLanguageDidChange), [this](const platform::Notification&) {
        QMetaObject::invokeMethod(this, [this] { languageDidChange(); }, Qt::QueuedConnection);
    });
    observer_ = platform::ObserverRegistration(center, token);
}

ZelkLanguageAwareUIState::~ZelkLanguageAwareUIState() = default;

void ZelkLanguageAwareUIState::languageDidChange() {
    ++languageRevision_;
    Q_EMIT languageRevisionChanged();
    if (!languageOverride_) {
        Q_EMIT languageChanged();
    }
}

void ZelkLanguageAwareUIState::setLanguageOverride(std::optional<ZelkLanguage> language) {
    if (languageOverride_ == language) {
        return;
    }
    languageOverride_ = language;
    Q_EMIT languageChanged();
}

ZelkLanguage ZelkLanguageAwareUIState::effectiveLanguage() const {
    return languageOverride_.value_or(ZelkLanguage::current());
}

std::string ZelkLanguageAwareUIState::text(std::string_view en, std::string_view tr) const {
    return zelkText(en, tr, std::nullopt, effectiveLanguage());
}

QString ZelkLanguageAwareUIState::languageOverrideCode() const {
    if (!languageOverride_) {
        return {};
    }
    const auto code = languageOverride_->rawValue();
    return QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
}

void ZelkLanguageAwareUIState::setLanguageOverrideCode(const QString& code) {
    setLanguageOverride(ZelkLanguage::fromRawValue(code.toStdString()));
}

QString ZelkLanguageAwareUIState::languageCode() const {
    const auto code = effectiveLanguage().rawValue();
    return QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size()));
}

QString ZelkLanguageAwareUIState::t(const QString& en, const QString& tr) const {
    return QString::fromStdString(text(en.toStdString(), tr.toStdString()));
}

} // namespace zelk::ui
