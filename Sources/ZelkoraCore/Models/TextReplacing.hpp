#pragma once

#include <string>
#include <string_view>

namespace zelkora {

// `text` with every occurrence of `needle` (non-empty) replaced, left to right.
std::string replacingOccurrences(std::string_view text, std::string_view needle, std::string_view replacement);

} // namespace zelkora
