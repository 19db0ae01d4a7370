#include "ZelkbaseUI/Credits/ZelkCreditsUIQml.hpp"

#include <QVariantList>

#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkbaseUI/Credits/ZelkAppBudgetSummaryRules.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsViewInput.hpp"
#include "ZelkbaseUI/Credits/ZelkCompactProgressBarRules.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsUIFormatter.hpp"

namespace zelk::ui {
namespace {

ZelkLanguage languageOf(const QString& code) {
    return ZelkLanguage::fromRawValue(code.toStdString()).value_or(ZelkLanguage::en);
}

} // namespace

QString ZelkCreditsUIQml::text(const QString& en, const QString& tr, const QString& language) const {
    return QString::fromStdString(zelkText(en.toStdString(), tr.toStdString(), std::nullopt, languageOf(language)));
}

QString ZelkCreditsUIQml::formatCredits(double amount, const QString& language) const {
    return QString::fromStdString(ZelkCreditsUIFormatter::formatCredits(amount, languageOf(language)));
}

QString ZelkCreditsUIQml::formatBytes(qint64 bytes) const {
    return QString::fromStdString(ZelkCreditsUIFormatter::formatBytes(bytes));
}

QVariantMap ZelkCreditsUIQml::parseLimitInput(const QString& text) const {
    const auto input = ZelkCreditsUIFormatter::parseLimitInput(text.toStdString());
    return {{QStringLiteral("valid"), input.valid},
            {QStringLiteral("hasValue"), input.value.has_value()},
            {QStringLiteral("value"), input.value.value_or(0.0)}};
}

QString ZelkCreditsUIQml::editableNumberText(const QVariant& value) const {
    std::optional<double> cap;
    if (value.isValid() && !value.isNull()) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (ok) {
            cap = number;
        }
    }
    return QString::fromStdString(ZelkCreditsUIFormatter::editableNumberText(cap));
}

double ZelkCreditsUIQml::compactProgressFillWidth(double ratio, double width) const {
    return zelk::ui::compactProgressFillWidth(ratio, width);
}

QVariantMap ZelkCreditsUIQml::budgetSummary(QObject* account, const QString& language) const {
    auto* model = qobject_cast<ZelkCreditsAccountModel*>(account);
    if (model == nullptr) {
        return {};
    }
    const auto input = ZelkCreditsViewInput::from(model->store());
    const auto summary = ZelkAppBudgetSummaryRules::summary(input.currentAppName, input.currentAppBudget,
                                                            input.budgetWarnings, languageOf(language));
    auto text = [](const std::string& value) { return QString::fromStdString(value); };
    QVariantList rows;
    for (const auto& row : summary.rows) {
        rows.append(QVariantMap{{QStringLiteral("label"), text(row.label)},
                                {QStringLiteral("amountText"), text(row.amountText)},
                                {QStringLiteral("hasLimit"), row.hasLimit},
                                {QStringLiteral("ratio"), row.ratio},
                                {QStringLiteral("barTint"), text(row.barTint)}});
    }
    QVariantList warnings;
    for (const auto& warning : summary.warnings) {
        warnings.append(QVariantMap{{QStringLiteral("id"), text(warning.id)},
                                    {QStringLiteral("message"), text(warning.message)},
                                    {QStringLiteral("critical"), warning.critical},
                                    {QStringLiteral("tint"), text(warning.tint)},
                                    {QStringLiteral("symbol"), text(warning.symbol)}});
    }
    return {{QStringLiteral("title"), text(summary.title)},
            {QStringLiteral("badgeText"), text(summary.badgeText)},
            {QStringLiteral("badgeTint"), text(summary.badgeTint)},
            {QStringLiteral("rows"), rows},
            {QStringLiteral("emptyText"), text(summary.emptyText)},
            {QStringLiteral("warnings"), warnings}};
}

} // namespace zelk::ui
