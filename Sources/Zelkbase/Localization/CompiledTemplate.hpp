#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk {

// A catalog template: an English pattern with numbered placeholders {0}, {1}, ... compiled into
// its literal pieces, and the translated pattern the captures are put into.
struct CompiledTemplate {
    // The pieces around the placeholders, the outer two included; placeholderCount + 1 entries.
    std::vector<std::string> sourceLiterals;
    std::size_t placeholderCount = 0;
    std::string targetTemplate;
    // The total character (grapheme) count of all pieces; at least 2.
    std::size_t literalWeight = 0;

    // nullopt when the pattern has no {0} or its literal text is shorter than two characters:
    // such a pattern would match almost anything.
    static std::optional<CompiledTemplate> compile(std::string_view source, std::string_view target);

    // The translation of `text` when it fits the pattern with every capture non-empty.
    std::optional<std::string> apply(std::string_view text) const;

    friend bool operator==(const CompiledTemplate&, const CompiledTemplate&) = default;
};

} // namespace zelk
