#include "ZelkoraCore/Models/TextReplacing.hpp"

namespace zelkora {

std::string replacingOccurrences(std::string_view text, std::string_view needle, std::string_view replacement) {
    if (needle.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, from)) {
        result.append(text.substr(from, at - from));
        result.append(replacement);
        from = at + needle.size();
    }
    result.append(text.substr(from));
    return result;
}

} // namespace zelkora
