#include "Zelkbase/Localization/ZelkText.hpp"

#include "Zelkbase/Localization/ZelkLocalizationStore.hpp"

namespace zelk {

std::string zelkText(std::string_view en, std::string_view tr, std::optional<std::string_view> key,
                     ZelkLanguage language) {
    return ZelkLocalizationStore::shared().resolve(key, en, tr, language);
}

std::string zelkText(std::string_view en, std::string_view tr, ZelkLanguage language) {
    return zelkText(en, tr, std::nullopt, language);
}

std::string zelkText(std::string_view en, std::string_view tr) {
    return zelkText(en, tr, std::nullopt, ZelkLanguage::current());
}

} // namespace zelk
