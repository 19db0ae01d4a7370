#include "ZelkbaseUI/Credits/ZelkBudgetEditorUIState.hpp"

#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsMainThread.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsUIFormatter.hpp"

namespace zelk::ui {
namespace {

QString editable(std::optional<double> value) {
    return QString::fromStdString(ZelkCreditsUIFormatter::editableNumberText(value));
}

} // namespace

ZelkBudgetEditorUIState::ZelkBudgetEditorUIState(QObject* parent) : QObject(parent) {}

void ZelkBudgetEditorUIState::setAccount(ZelkCreditsAccountModel* account) {
    // Refreshes of the store never touch the field texts; only the busy state and the clear
    // button follow them.
    account_.bind(this, account, &ZelkBudgetEditorUIState::accountChanged, &ZelkBudgetEditorUIState::changed);
}

QString ZelkBudgetEditorUIState::language() const { return language_.code(); }

void ZelkBudgetEditorUIState::setLanguage(const QString& code) {
    if (language_.setCode(code)) {
        Q_EMIT changed();
    }
}

void ZelkBudgetEditorUIState::setDailyLimitText(const QString& text) {
    if (text != dailyLimitText_) {
        dailyLimitText_ = text;
        Q_EMIT changed();
    }
}

void ZelkBudgetEditorUIState::setMonthlyLimitText(const QString& text) {
    if (text != monthlyLimitText_) {
        monthlyLimitText_ = text;
        Q_EMIT changed();
    }
}

bool ZelkBudgetEditorUIState::isSaving() const { return account_ && account_->isSavingBudget(); }

bool ZelkBudgetEditorUIState::showsClearButton() const {
    if (!account_) {
        return false;
    }
    const auto budget = account_->store().currentAppBudget();
    return budget && budget->hasAnyLimit();
}

QString ZelkBudgetEditorUIState::t(const char* en, const char* tr) const {
    return QString::fromStdString(zelkText(en, tr, std::nullopt, language_.value()));
}

void ZelkBudgetEditorUIState::hydrate(const std::optional<ZelkAppBudgetStatus>& budget) {
    dailyLimitText_ = budget ? editable(budget->dailyLimitCredits) : QString();
    monthlyLimitText_ = budget ? editable(budget->monthlyLimitCredits) : QString();
    validationError_.reset();
    Q_EMIT changed();
}

void ZelkBudgetEditorUIState::toggle() {
    if (!isExpanded_) {
        hydrate(account_ ? account_->store().currentAppBudget() : std::nullopt);
        savedNotice_.reset();
    }
    isExpanded_ = !isExpanded_;
    Q_EMIT changed();
}

void ZelkBudgetEditorUIState::saveCaps() {
    validationError_.reset();
    savedNotice_.reset();
    const auto daily = ZelkCreditsUIFormatter::parseLimitInput(dailyLimitText_.toStdString());
    const auto monthly = ZelkCreditsUIFormatter::parseLimitInput(monthlyLimitText_.toStdString());
    if (!daily.valid || !monthly.valid) {
        validationError_ = t("Enter valid non-negative numbers (or leave blank for unlimited).",
                             "Geçerli, negatif olmayan sayılar girin (limitsiz için boş bırakın).");
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    if (!account_ || account_->isSavingBudget()) {
        return;
    }
    // No threshold is sent: an absent one leaves whatever alert the account has as it is.
    account_->store().saveAppBudget(std::nullopt, daily.value, monthly.value, std::nullopt,
                                    [this, guard = zelkCreditsGuard(this)](bool saved) {
                                        zelkCreditsPostToView(guard, [this, saved] {
                                            if (saved) {
                                                savedNotice_ = t("App limits updated.", "Uygulama limitleri güncellendi.");
                                                Q_EMIT changed();
                                            }
                                        });
                                    });
}

void ZelkBudgetEditorUIState::clearCaps() {
    if (!account_) {
        return;
    }
    account_->store().deleteAppBudget(std::nullopt, [this, guard = zelkCreditsGuard(this)](bool removed) {
        zelkCreditsPostToView(guard, [this, removed] {
            if (!removed) {
                return;
            }
            dailyLimitText_.clear();
            monthlyLimitText_.clear();
            validationError_.reset();
            savedNotice_ = t("Caps removed.", "Limitler kaldırıldı.");
            Q_EMIT changed();
        });
    });
}

} // namespace zelk::ui
