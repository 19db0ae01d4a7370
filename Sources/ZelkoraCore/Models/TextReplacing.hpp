#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zelkora {

// `text` with every occurrence of `needle` (non-empty) replaced, left to right. Inserted text is
// never searched again, so a replacement that contains the needle cannot loop.
std::string replacingOccurrences(std::string_view text, std::string_view needle,
                                 std::string_view replacement);

// The same, with a value of `nextReplacement` per occurrence, asked for left to right (a fresh
// identifier for each placeholder). It is not called when `needle` does not occur.
std::string replacingOccurrences(std::string_view text, std::string_view needle,
                                 const std::function<std::string()>& nextReplacement);

} // namespace zelkora
