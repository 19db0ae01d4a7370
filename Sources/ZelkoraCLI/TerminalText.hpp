#pragma once

#include <string>
#include <string_view>

namespace zelkora::ZelkoraCLI {

// Outside text (names, paths, versions, snippets) made safe for a terminal: broken UTF-8 is
// repaired, and every character that can drive the terminal or reorder a line is shown as an
// escape instead of being sent, so no listing can move the cursor, retitle the window or forge a
// line. Line feed, tab and carriage return become \n, \t and \r, other C0 characters and DEL
// \xHH, C1 characters \u0080..\u009f, and the bidirectional embeddings, overrides and isolates
// (U+202A..U+202E, U+2066..U+2069) \uXXXX. Every other character is printed as it is: joiners,
// non-joiners, variation selectors and soft hyphens belong to ordinary emoji and words.
// With `keepLineBreaks`, line feeds and tabs pass as they are (text the user asked to see whole).
std::string terminalText(std::string_view text, bool keepLineBreaks = false);

} // namespace zelkora::ZelkoraCLI
