#include "ZelkbaseUI/Design/ZelkLanguagePickerState.hpp"

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk::ui {

ZelkLanguagePickerState::ZelkLanguagePickerState(QObject* parent)
    : QObject(parent), following_(ZelkLanguage::isFollowingSystem()) {}

void ZelkLanguagePickerState::setFollowingSystem(bool following) {
    if (following != following_) {
        following_ = following;
        emit isFollowingSystemChanged();
    }
}

void ZelkLanguagePickerState::syncFromDefaults() { setFollowingSystem(ZelkLanguage::isFollowingSystem()); }

} // namespace zelk::ui
