#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zelkora {

// One user-perceived character (extended grapheme cluster) of a text, with the form it is
// compared by: canonically equivalent spellings ("é" precomposed or as "e" + U+0301) share a key.
struct SnippetCharacter {
    std::string text;
    std::string key;

    // Letters and numbers decide the word-boundary rule of triggers.
    bool isLetterOrNumber() const;
};

// Character splitting for trigger matching. ASCII text, by far the most common input, takes a
// path that never touches ICU.
namespace SnippetCharacters {

std::vector<SnippetCharacter> split(std::string_view text);
// True when every byte of `text` is a character of its own: ASCII without carriage returns
// (CR LF is one character). Such text splits and compares without ICU.
bool isPlainAscii(std::string_view text);
std::string join(const std::vector<SnippetCharacter>& characters);

} // namespace SnippetCharacters

} // namespace zelkora
