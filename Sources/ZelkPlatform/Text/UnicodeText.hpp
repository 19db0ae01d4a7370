#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Unicode text helpers on ICU. All texts are UTF-8; invalid sequences are read as U+FFFD.
namespace zelk::unicode {

// True when `text` is well-formed UTF-8.
bool isValidUtf8(std::string_view text);

// `text` with every ill-formed UTF-8 sequence replaced by U+FFFD.
std::string repairUtf8(std::string_view text);

// The extended grapheme clusters ("characters" as a user sees them), in order.
std::vector<std::string> graphemes(std::string_view text);
std::size_t graphemeCount(std::string_view text);

// The first `count` grapheme clusters of `text` (ill-formed sequences as U+FFFD) and whether any
// were left off. Only the clusters kept and the one after them are read, so cutting a long text
// costs what the cut does, not what the text does.
struct GraphemePrefix {
    std::string text;
    bool cut = false;
};
GraphemePrefix leadingGraphemes(std::string_view text, std::size_t count);

// The Unicode scalar values, in order.
std::u32string codePoints(std::string_view text);
std::string fromCodePoints(std::u32string_view scalars);

// Removes Unicode white space and line breaks (the White_Space property: spaces, tabs, U+00A0,
// U+2028, ...) from both ends.
std::string trimWhitespaceAndNewlines(std::string_view text);
// `text` trimmed as above, or none when it is absent or nothing but white space: for optional
// settings and record fields where a blank value means "not given".
std::optional<std::string> trimmedNonBlank(const std::optional<std::string>& text);
// The same as a view into `text`, for a text too long to copy.
std::string_view trimmedWhitespaceAndNewlines(std::string_view text);
bool isWhitespace(char32_t c);   // White_Space
bool isLetter(char32_t c);       // general category L*
bool isDigit(char32_t c);        // general category Nd
bool isAlphanumeric(char32_t c); // L*, M*, N*
bool isUppercase(char32_t c);
bool isPunctuation(char32_t c); // general category P*
// Default_Ignorable_Code_Point: invisible format characters (zero-width space and joiners, word
// joiner, soft hyphen, bidirectional controls, variation selectors, ...).
bool isDefaultIgnorable(char32_t c);
// `text` without its default-ignorable code points, for matching what is seen against what is
// typed (ill-formed sequences are kept as they are).
std::string removingDefaultIgnorables(std::string_view text);

// Full, locale-independent case mapping (as Swift's lowercased()/uppercased()).
std::string lowercased(std::string_view text);
std::string uppercased(std::string_view text);

// Folding for matching: case folding and/or removal of combining marks after canonical
// decomposition ("Café" -> "cafe" with both). The result is in NFC.
std::string fold(std::string_view text, bool caseInsensitive, bool diacriticInsensitive);

// Normalization forms.
std::string nfc(std::string_view text);
std::string nfd(std::string_view text);

// Canonical equivalence, as Swift compares String values ("é" == "e\u0301").
bool canonicallyEquivalent(std::string_view a, std::string_view b);

// Three-way localized comparison ignoring case, in the given locale (e.g. "en", "tr"); the
// current locale of the process when `locale` is empty. Returns <0, 0, >0.
int localizedCaseInsensitiveCompare(std::string_view a, std::string_view b, std::string_view locale = {});

// True when `text` contains `needle` ignoring case and diacritics (localizedStandardContains-like).
// An empty needle is contained in every text.
bool containsFolded(std::string_view text, std::string_view needle);

} // namespace zelk::unicode
