#pragma once

#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>

#include "Zelkbase/Cloud/Credits/ZelkCreditsRecords.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountBinding.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsAccountModel.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsViewLanguage.hpp"

namespace zelk::ui {

// The app spending-cap editor: its open state, the two cap fields (daily and monthly), its
// messages, and the save and clear actions, each one operation of the account store. The
// language comes from the view.
class ZelkBudgetEditorUIState : public QObject {
    Q_OBJECT
    Q_PROPERTY(zelk::ui::ZelkCreditsAccountModel* account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(QString language READ language WRITE setLanguage NOTIFY changed)
    Q_PROPERTY(bool isExpanded READ isExpanded NOTIFY changed)
    Q_PROPERTY(QString dailyLimitText READ dailyLimitText WRITE setDailyLimitText NOTIFY changed)
    Q_PROPERTY(QString monthlyLimitText READ monthlyLimitText WRITE setMonthlyLimitText NOTIFY changed)
    Q_PROPERTY(QString validationError READ validationError NOTIFY changed)
    Q_PROPERTY(QString savedNotice READ savedNotice NOTIFY changed)
    // Follow the store.
    Q_PROPERTY(bool isSaving READ isSaving NOTIFY changed)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY changed)

  public:
    explicit ZelkBudgetEditorUIState(QObject* parent = nullptr);

    ZelkCreditsAccountModel* account() const { return account_.get(); }
    void setAccount(ZelkCreditsAccountModel* account);
    QString language() const;
    void setLanguage(const QString& code);
    bool isExpanded() const { return isExpanded_; }
    QString dailyLimitText() const { return dailyLimitText_; }
    void setDailyLimitText(const QString& text);
    QString monthlyLimitText() const { return monthlyLimitText_; }
    void setMonthlyLimitText(const QString& text);
    QString validationError() const { return validationError_.value_or(QString()); }
    QString savedNotice() const { return savedNotice_.value_or(QString()); }
    bool isSaving() const;
    bool showsClearButton() const;

    // Fills the fields from a budget (empty without one) and clears the validation message.
    void hydrate(const std::optional<ZelkAppBudgetStatus>& budget);

    // The header's click: opening fills the fields from the store's current budget.
    Q_INVOKABLE void toggle();
    // Validates the fields, then sends the caps (never a low-balance threshold, which this editor
    // does not own) unless a budget request runs.
    Q_INVOKABLE void saveCaps();
    Q_INVOKABLE void clearCaps();

  Q_SIGNALS:
    void accountChanged();
    void changed();

  private:
    QString t(const char* en, const char* tr) const;

    ZelkCreditsAccountBinding account_;
    ZelkCreditsViewLanguage language_;
    bool isExpanded_ = false;
    QString dailyLimitText_;
    QString monthlyLimitText_;
    std::optional<QString> validationError_;
    std::optional<QString> savedNotice_;
};

} // namespace zelk::ui
