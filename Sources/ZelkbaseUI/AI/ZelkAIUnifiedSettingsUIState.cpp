#include "ZelkbaseUI/AI/ZelkAIUnifiedSettingsUIState.hpp"

namespace zelk::ui {

ZelkAIUnifiedSettingsUIState::ZelkAIUnifiedSettingsUIState(QObject* parent) : ZelkLanguageAwareUIState(parent) {}

void ZelkAIUnifiedSettingsUIState::setSearchQuery(const QString& query) {
    if (query != searchQuery_) {
        searchQuery_ = query;
        Q_EMIT searchQueryChanged();
    }
}

void ZelkAIUnifiedSettingsUIState::setSelectedCategory(ZelkAIModelFilterCategory category) {
    if (category != selectedCategory_) {
        selectedCategory_ = category;
        Q_EMIT selectedCategoryChanged();
    }
}

QString ZelkAIUnifiedSettingsUIState::selectedCategoryRaw() const {
    const auto raw = selectedCategory_.rawValue();
    return QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
}

void ZelkAIUnifiedSettingsUIState::setSelectedCategoryRaw(const QString& raw) {
    if (const auto category = ZelkAIModelFilterCategory::fromRawValue(raw.toStdString())) {
        setSelectedCategory(*category);
    }
}

void ZelkAIUnifiedSettingsUIState::setApiKeyInput(const QString& text) {
    if (text != apiKeyInput_) {
        apiKeyInput_ = text;
        Q_EMIT apiKeyInputChanged();
    }
}

void ZelkAIUnifiedSettingsUIState::setApiKeyFeedback(std::optional<Feedback> feedback) {
    if (feedback != apiKeyFeedback_) {
        apiKeyFeedback_ = std::move(feedback);
        Q_EMIT apiKeyFeedbackChanged();
    }
}

void ZelkAIUnifiedSettingsUIState::setFlag(bool& flag, bool value) {
    if (flag != value) {
        flag = value;
        Q_EMIT sectionsChanged();
    }
}

void ZelkAIUnifiedSettingsUIState::setShowBudgetEditor(bool show) { setFlag(showBudgetEditor_, show); }
void ZelkAIUnifiedSettingsUIState::setShowAllModels(bool show) { setFlag(showAllModels_, show); }
void ZelkAIUnifiedSettingsUIState::setShowOwnKeySection(bool show) { setFlag(showOwnKeySection_, show); }
void ZelkAIUnifiedSettingsUIState::setShowAdvancedSettings(bool show) { setFlag(showAdvancedSettings_, show); }

} // namespace zelk::ui
