#pragma once

#include <optional>
#include <string>
#include <string_view>

// Small text helpers the calculator's evaluators share. Number reading never follows the process
// locale.
namespace zelkora::calculator {

bool hasNonAscii(std::string_view text);

// Trims Unicode white space and line breaks; the ASCII case needs no decoding.
std::string trimmed(std::string_view text);
// Trims only spaces and tabs.
std::string_view trimmedSpacesAndTabs(std::string_view text);

// Full Unicode lower-casing, skipped for ASCII text.
std::string lowercased(std::string_view text);

bool startsWith(std::string_view text, std::string_view prefix);

// The byte offset of the last occurrence of `needle` (ASCII) in `text`, ignoring ASCII case.
std::optional<std::size_t> findLastIgnoringAsciiCase(std::string_view text, std::string_view needle);

// The whole text as a decimal literal ("12.5", "1.", ".5", "2e3"); overflow reads as infinity.
std::optional<double> parseDecimalLiteral(std::string_view text);

// The standard conversion of a whole text to a double: an optional sign, decimal digits with an
// optional point and exponent, a hexadecimal significand with an optional binary exponent, or
// inf, infinity and nan in any case.
std::optional<double> parseStandardDouble(std::string_view text);

} // namespace zelkora::calculator
