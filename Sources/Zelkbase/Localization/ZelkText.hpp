#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// The one lookup every user-visible text goes through. Resolution order: a custom override (by
// key, then by the English text), the inline English or Turkish text, the language catalog's
// translation, the fallback parent's catalog, then English. Never fails.
std::string zelkText(std::string_view en, std::string_view tr, std::optional<std::string_view> key,
                     ZelkLanguage language);

// The same without an explicit key.
std::string zelkText(std::string_view en, std::string_view tr, ZelkLanguage language);

// The same in the current interface language.
std::string zelkText(std::string_view en, std::string_view tr);

} // namespace zelk
