#pragma once

#include <optional>
#include <string>
#include <string_view>

// Helpers for protocol and identifier text, where only the ASCII letters have case (header
// names, schemes, language codes). Bytes outside ASCII pass through unchanged, so UTF-8 stays
// intact. Text a user reads or types goes through zelk::unicode instead.
namespace zelk::ascii {

// 'A' to 'Z' lowered; every other byte as it is.
constexpr char lowered(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowercased(std::string_view text);

// Equal after lowering the ASCII letters of both.
bool equalsIgnoringCase(std::string_view a, std::string_view b) noexcept;

// The value of one hexadecimal digit of either case, or none for any other byte.
std::optional<int> hexDigitValue(char c) noexcept;

} // namespace zelk::ascii
