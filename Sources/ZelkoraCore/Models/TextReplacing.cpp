#include "ZelkoraCore/Models/TextReplacing.hpp"

namespace zelkora {
namespace {

template <typename AppendReplacement>
std::string replaceEach(std::string_view text, std::string_view needle,
                        AppendReplacement&& appendReplacement) {
    if (needle.empty()) {
        return std::string(text);
    }
    std::string result;
    result.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, from)) {
        result.append(text.substr(from, at - from));
        appendReplacement(result);
        from = at + needle.size();
    }
    result.append(text.substr(from));
    return result;
}

} // namespace

std::string replacingOccurrences(std::string_view text, std::string_view needle,
                                 std::string_view replacement) {
    return replaceEach(text, needle, [replacement](std::string& out) { out.append(replacement); });
}

std::string replacingOccurrences(std::string_view text, std::string_view needle,
                                 const std::function<std::string()>& nextReplacement) {
    return replaceEach(text, needle, [&nextReplacement](std::string& out) { out.append(nextReplacement()); });
}

} // namespace zelkora
