#include "ZelkbaseUI/Design/ZelkExperienceModeSwitcherModel.hpp"

#include <QVariantMap>

#include "ZelkbaseUI/Design/ZelkExperienceModeSwitcherRules.hpp"
#include "ZelkbaseUI/Design/ZelkQtColor.hpp"

namespace zelk::ui {
namespace {

namespace Rules = ZelkExperienceModeSwitcherRules;

QString qs(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::vector<ZelkExperienceMode> parsedModes(const QStringList& names) {
    std::vector<ZelkExperienceMode> modes;
    for (const QString& name : names) {
        if (auto mode = ZelkExperienceMode::fromRawValue(name.toStdString())) {
            modes.push_back(*mode);
        }
    }
    return Rules::normalizedModes(modes);
}

ZelkLanguage languageOf(const QString& code) {
    return ZelkLanguage::fromRawValue(code.toStdString()).value_or(ZelkLanguage::en);
}

} // namespace

void ZelkExperienceModeSwitcherModel::setSelection(const QString& selection) {
    if (selection != selection_) {
        selection_ = selection;
        emit changed();
    }
}

void ZelkExperienceModeSwitcherModel::setModes(const QStringList& modes) {
    if (modes != modes_) {
        modes_ = modes;
        emit changed();
    }
}

void ZelkExperienceModeSwitcherModel::setAccent(const QColor& accent) {
    if (accent != accent_) {
        accent_ = accent;
        emit changed();
    }
}

void ZelkExperienceModeSwitcherModel::setLanguage(const QString& language) {
    if (language != language_) {
        language_ = language;
        emit changed();
    }
}

QStringList ZelkExperienceModeSwitcherModel::shownModes() const {
    QStringList names;
    for (const ZelkExperienceMode mode : parsedModes(modes_)) {
        names.append(qs(mode.rawValue()));
    }
    return names;
}

QVariantList ZelkExperienceModeSwitcherModel::segments() const {
    QVariantList list;
    const ZelkLanguage language = languageOf(language_);
    const ZelkRGBA accent = fromQColor(accent_);
    for (const ZelkExperienceMode mode : parsedModes(modes_)) {
        const QString raw = qs(mode.rawValue());
        list.append(QVariantMap{
            {QStringLiteral("mode"), raw},
            {QStringLiteral("title"), qs(mode.title(language))},
            {QStringLiteral("symbol"), qs(mode.symbolName())},
            {QStringLiteral("selected"), raw == selection_},
            {QStringLiteral("tint"), toQColor(Rules::segmentTint(mode, accent))},
        });
    }
    return list;
}

QString ZelkExperienceModeSwitcherModel::helpText() const {
    return qs(Rules::helpText(parsedModes(modes_).size(), languageOf(language_)));
}

bool ZelkExperienceModeSwitcherModel::compact() const { return Rules::isCompact(parsedModes(modes_).size()); }
double ZelkExperienceModeSwitcherModel::labelSpacing() const { return Rules::segmentMetrics(compact()).labelSpacing; }
double ZelkExperienceModeSwitcherModel::symbolPointSize() const {
    return Rules::segmentMetrics(compact()).symbolPointSize;
}
double ZelkExperienceModeSwitcherModel::titlePointSize() const {
    return Rules::segmentMetrics(compact()).titlePointSize;
}

void ZelkExperienceModeSwitcherModel::choose(const QString& mode) {
    if (shownModes().contains(mode)) {
        emit selected(mode);
    }
}

} // namespace zelk::ui
