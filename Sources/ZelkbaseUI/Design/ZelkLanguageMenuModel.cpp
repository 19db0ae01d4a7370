#include "ZelkbaseUI/Design/ZelkLanguageMenuModel.hpp"

#include <QVariantMap>

#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk::ui {
namespace {

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::optional<ZelkLanguage> languageFromCode(const QString& code) {
    return ZelkLanguage::fromRawValue(code.toStdString());
}

} // namespace

Qt::LayoutDirection layoutDirection(ZelkLanguage language) {
    return language.isRTL() ? Qt::RightToLeft : Qt::LeftToRight;
}

ZelkLanguageMenuModel::ZelkLanguageMenuModel(QObject* parent) : QObject(parent) {
    connect(&state_, &ZelkLanguagePickerState::isFollowingSystemChanged, this,
            &ZelkLanguageMenuModel::entriesChanged);
}

QString ZelkLanguageMenuModel::language() const { return qs(language_.rawValue()); }

void ZelkLanguageMenuModel::setLanguage(const QString& code) {
    setLanguageValue(languageFromCode(code).value_or(ZelkLanguage::en));
}

void ZelkLanguageMenuModel::setLanguageValue(ZelkLanguage language) {
    if (language != language_) {
        language_ = language;
        // A new language usually comes with a new stored choice (made elsewhere, in settings or a
        // sibling control): read it again, so a picker on screen stops claiming to follow the system.
        state_.syncFromDefaults();
        emit languageChanged();
        emit entriesChanged();
    }
}

void ZelkLanguageMenuModel::setTitle(const QString& title) {
    if (title != title_) {
        title_ = title;
        emit languageChanged();
    }
}

QString ZelkLanguageMenuModel::resolvedTitle() const { return title_.isEmpty() ? helpText() : title_; }

QString ZelkLanguageMenuModel::helpText() const { return qs(zelkText("Language", "Dil", std::nullopt, language_)); }

QString ZelkLanguageMenuModel::shortCode() const { return qs(language_.shortCode()); }

bool ZelkLanguageMenuModel::rightToLeft() const { return layoutDirection(language_) == Qt::RightToLeft; }

QString ZelkLanguageMenuModel::localeName() const { return qs(language_.rawValue()); }

QString ZelkLanguageMenuModel::systemMenuLabel() const {
    const ZelkLanguage system = ZelkLanguage::systemResolved();
    return qs(zelkText("System Language", "Sistem Dili", std::nullopt, language_) + " (" +
              std::string(system.nativeName()) + ")");
}

QString ZelkLanguageMenuModel::selectedLabel() const {
    return isFollowingSystem() ? systemMenuLabel() : qs(language_.displayName());
}

QVariantList ZelkLanguageMenuModel::entries() const {
    QVariantList list;
    const bool following = isFollowingSystem();
    list.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("system")},
                            {QStringLiteral("label"), systemMenuLabel()},
                            {QStringLiteral("checked"), following}});
    list.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("divider")}});
    for (const ZelkLanguage language : ZelkLanguage::sortedCases()) {
        list.append(QVariantMap{{QStringLiteral("kind"), QStringLiteral("language")},
                                {QStringLiteral("code"), qs(language.rawValue())},
                                {QStringLiteral("label"), qs(language.displayName())},
                                {QStringLiteral("checked"), !following && language == language_}});
    }
    return list;
}

void ZelkLanguageMenuModel::refresh() {
    state_.syncFromDefaults();
    // The labels follow the system's languages, which may have changed since the last look.
    emit entriesChanged();
}

void ZelkLanguageMenuModel::chooseSystem() {
    state_.setFollowingSystem(true);
    // The persistence guard stays raised while the owner hears of it, and is lowered even when
    // the owner's handler throws.
    ZelkLanguage::applyFollowSystem([this] { tellOwner(ZelkLanguage::systemResolved()); });
}

void ZelkLanguageMenuModel::chooseLanguage(const QString& code) {
    const auto language = languageFromCode(code);
    if (!language) {
        return;
    }
    ZelkLanguage::setCurrent(*language);
    state_.setFollowingSystem(false);
    tellOwner(*language);
}

void ZelkLanguageMenuModel::tellOwner(ZelkLanguage language) {
    if (onSelect) {
        onSelect(language);
    }
    emit selected(qs(language.rawValue()));
}

} // namespace zelk::ui
