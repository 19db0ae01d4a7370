#pragma once

#include <span>
#include <string_view>

namespace zelk::ui {

// The family's symbol names ("command.square.fill", "timer") drawn with the desktop's icon theme:
// each name maps to a freedesktop icon name, and a name the table does not know gets one generic
// icon, so a row never shows an empty square.
namespace ZelkSymbolTable {

struct Entry {
    std::string_view symbol;
    std::string_view iconName;
};

inline constexpr std::string_view fallbackIconName = "application-x-executable-symbolic";

// Whether an icon name is one of the family's own drawn pictures (a resource path) rather than a
// theme icon.
constexpr bool isDrawn(std::string_view iconName) { return iconName.starts_with(":/"); }

// Sorted by symbol name.
std::span<const Entry> entries();
// The icon for `symbol`; the fallback when the table has none.
std::string_view iconName(std::string_view symbol);
bool contains(std::string_view symbol);

} // namespace ZelkSymbolTable
} // namespace zelk::ui
