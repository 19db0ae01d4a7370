#pragma once

#include <optional>

#include <QString>

#include "ZelkbaseUI/AI/ZelkAIModelFilterCategory.hpp"
#include "ZelkbaseUI/Credits/ZelkLanguageAwareUIState.hpp"

namespace zelk::ui {

// What the AI settings card remembers while it lives: the search text, the chosen category, the
// half-typed key and its feedback line, and which sections are open. Main thread only; a value
// is announced only when it changes.
class ZelkAIUnifiedSettingsUIState : public ZelkLanguageAwareUIState {
    Q_OBJECT
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    // The raw value of a ZelkAIModelFilterCategory; an unknown text is ignored.
    Q_PROPERTY(QString selectedCategory READ selectedCategoryRaw WRITE setSelectedCategoryRaw NOTIFY
                   selectedCategoryChanged)
    Q_PROPERTY(QString apiKeyInput READ apiKeyInput WRITE setApiKeyInput NOTIFY apiKeyInputChanged)
    Q_PROPERTY(bool hasApiKeyFeedback READ hasApiKeyFeedback NOTIFY apiKeyFeedbackChanged)
    Q_PROPERTY(QString apiKeyFeedback READ apiKeyFeedbackText NOTIFY apiKeyFeedbackChanged)
    // A failed save or clear shows its feedback in the warning colour.
    Q_PROPERTY(bool apiKeyFeedbackIsError READ apiKeyFeedbackIsError NOTIFY apiKeyFeedbackChanged)
    Q_PROPERTY(bool showBudgetEditor READ showBudgetEditor WRITE setShowBudgetEditor NOTIFY sectionsChanged)
    Q_PROPERTY(bool showAllModels READ showAllModels WRITE setShowAllModels NOTIFY sectionsChanged)
    Q_PROPERTY(bool showOwnKeySection READ showOwnKeySection WRITE setShowOwnKeySection NOTIFY sectionsChanged)
    Q_PROPERTY(bool showAdvancedSettings READ showAdvancedSettings WRITE setShowAdvancedSettings NOTIFY
                   sectionsChanged)

  public:
    struct Feedback {
        QString text;
        bool isError = false;
        friend bool operator==(const Feedback&, const Feedback&) = default;
    };

    explicit ZelkAIUnifiedSettingsUIState(QObject* parent = nullptr);

    const QString& searchQuery() const { return searchQuery_; }
    void setSearchQuery(const QString& query);
    ZelkAIModelFilterCategory selectedCategory() const { return selectedCategory_; }
    void setSelectedCategory(ZelkAIModelFilterCategory category);
    QString selectedCategoryRaw() const;
    void setSelectedCategoryRaw(const QString& raw);
    const QString& apiKeyInput() const { return apiKeyInput_; }
    void setApiKeyInput(const QString& text);
    const std::optional<Feedback>& apiKeyFeedback() const { return apiKeyFeedback_; }
    void setApiKeyFeedback(std::optional<Feedback> feedback);
    bool hasApiKeyFeedback() const { return apiKeyFeedback_.has_value(); }
    QString apiKeyFeedbackText() const { return apiKeyFeedback_ ? apiKeyFeedback_->text : QString(); }
    bool apiKeyFeedbackIsError() const { return apiKeyFeedback_ && apiKeyFeedback_->isError; }

    bool showBudgetEditor() const { return showBudgetEditor_; }
    void setShowBudgetEditor(bool show);
    bool showAllModels() const { return showAllModels_; }
    void setShowAllModels(bool show);
    bool showOwnKeySection() const { return showOwnKeySection_; }
    void setShowOwnKeySection(bool show);
    bool showAdvancedSettings() const { return showAdvancedSettings_; }
    void setShowAdvancedSettings(bool show);

  Q_SIGNALS:
    void searchQueryChanged();
    void selectedCategoryChanged();
    void apiKeyInputChanged();
    void apiKeyFeedbackChanged();
    void sectionsChanged();

  private:
    void setFlag(bool& flag, bool value);

    QString searchQuery_;
    ZelkAIModelFilterCategory selectedCategory_ = ZelkAIModelFilterCategory::all;
    QString apiKeyInput_;
    std::optional<Feedback> apiKeyFeedback_;
    bool showBudgetEditor_ = false;
    bool showAllModels_ = false;
    bool showOwnKeySection_ = false;
    bool showAdvancedSettings_ = false;
};

} // namespace zelk::ui
