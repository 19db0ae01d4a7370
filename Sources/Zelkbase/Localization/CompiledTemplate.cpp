#include "Zelkbase/Localization/CompiledTemplate.hpp"

#include <charconv>
#include <utility>

#include "Zelkbase/Localization/CatalogCharacters.hpp"

namespace zelk {
namespace {

std::string placeholder(std::size_t index) { return "{" + std::to_string(index) + "}"; }

// The capture number of a placeholder "{n}" starting at `text[at]` (written as placeholder()
// writes it: no leading zero), with the placeholder's length.
std::optional<std::pair<std::size_t, std::size_t>> placeholderAt(std::string_view text, std::size_t at) {
    const std::size_t close = text.find('}', at + 1);
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(at + 1, close - at - 1);
    if (digits.empty() || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    std::size_t index = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return std::pair{index, close - at + 1};
}

// One pass over the target: a capture that itself reads "{1}" (a file name, say) stays as it is
// instead of being taken for the next placeholder.
std::string fillPlaceholders(std::string_view target, const std::vector<std::string_view>& parts) {
    std::string result;
    result.reserve(target.size());
    for (std::size_t i = 0; i < target.size();) {
        if (target[i] == '{') {
            if (const auto found = placeholderAt(target, i); found && found->first < parts.size()) {
                result += parts[found->first];
                i += found->second;
                continue;
            }
        }
        result.push_back(target[i]);
        ++i;
    }
    return result;
}

// Splits the span between the outer pieces at the middle pieces; nullopt when a piece is
// missing or a capture would be empty.
std::optional<std::vector<std::string_view>> captures(const std::vector<std::string>& literals,
                                                      std::string_view span) {
    std::vector<std::string_view> result;
    std::size_t position = 0;
    for (std::size_t i = 1; i + 1 < literals.size(); ++i) {
        const std::string& piece = literals[i];
        if (piece.empty()) {
            return std::nullopt;
        }
        const std::size_t found = span.find(piece, position);
        if (found == std::string_view::npos || found == position) {
            return std::nullopt;
        }
        result.push_back(span.substr(position, found - position));
        position = found + piece.size();
    }
    if (position >= span.size()) {
        return std::nullopt;
    }
    result.push_back(span.substr(position));
    return result;
}

} // namespace

std::optional<CompiledTemplate> CompiledTemplate::compile(std::string_view source, std::string_view target) {
    CompiledTemplate compiled;
    std::size_t cursor = 0;
    for (;;) {
        const std::size_t found = source.find(placeholder(compiled.placeholderCount), cursor);
        if (found == std::string_view::npos) {
            break;
        }
        compiled.sourceLiterals.emplace_back(source.substr(cursor, found - cursor));
        cursor = found + placeholder(compiled.placeholderCount).size();
        ++compiled.placeholderCount;
    }
    if (compiled.placeholderCount == 0) {
        return std::nullopt;
    }
    compiled.sourceLiterals.emplace_back(source.substr(cursor));
    for (const std::string& piece : compiled.sourceLiterals) {
        compiled.literalWeight += CatalogCharacters::count(piece);
    }
    if (compiled.literalWeight < 2) {
        return std::nullopt;
    }
    compiled.targetTemplate = std::string(target);
    return compiled;
}

std::optional<std::string> CompiledTemplate::apply(std::string_view text) const {
    if (CatalogCharacters::count(text) < literalWeight) {
        return std::nullopt;
    }
    const std::string& first = sourceLiterals.front();
    const std::string& last = sourceLiterals.back();
    if (!text.starts_with(first) || !text.ends_with(last)) {
        return std::nullopt;
    }
    const std::size_t spanStart = first.size();
    if (spanStart + last.size() > text.size()) {
        return std::nullopt;
    }
    const std::string_view span = text.substr(spanStart, text.size() - last.size() - spanStart);
    if (span.empty()) {
        return std::nullopt;
    }
    const auto parts = captures(sourceLiterals, span);
    if (!parts) {
        return std::nullopt;
    }
    return fillPlaceholders(targetTemplate, *parts);
}

} // namespace zelk
