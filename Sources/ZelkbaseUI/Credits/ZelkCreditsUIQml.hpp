#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace zelk::ui {

// The credits views' shared rules for QML, as the singleton "ZelkCreditsUI" of Zelk.UI: texts in
// a given language, credit and byte texts, the cap fields' parsing and the compact bar's fill.
class ZelkCreditsUIQml : public QObject {
    Q_OBJECT

  public:
    using QObject::QObject;

    // The text of an English and Turkish pair in the language with that code (English if unknown).
    Q_INVOKABLE QString text(const QString& en, const QString& tr, const QString& language) const;
    Q_INVOKABLE QString formatCredits(double amount, const QString& language) const;
    Q_INVOKABLE QString formatBytes(qint64 bytes) const;
    // {valid: bool, hasValue: bool, value: number (0 without a value)}.
    Q_INVOKABLE QVariantMap parseLimitInput(const QString& text) const;
    // `value` is a number, or undefined/null for no cap.
    Q_INVOKABLE QString editableNumberText(const QVariant& value) const;
    Q_INVOKABLE double compactProgressFillWidth(double ratio, double width) const;
    // The app budget summary of the account's current app: title, badgeText, badgeTint, rows
    // [{label, amountText, hasLimit, ratio, barTint}], emptyText, warnings [{id, message,
    // critical, tint, symbol}]. Bindings read `account.revision` first to follow the store.
    Q_INVOKABLE QVariantMap budgetSummary(QObject* account, const QString& language) const;
};

} // namespace zelk::ui
