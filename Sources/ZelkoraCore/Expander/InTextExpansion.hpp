#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "ZelkoraCore/Expander/PlaceholderContext.hpp"
#include "ZelkoraCore/Models/TextExpansionSnippet.hpp"

namespace zelkora {

struct TextExpansionOutcome;

// Trigger replacement inside a whole text. The rules are those of one pass per trigger, longest
// first, each over the text the previous passes left; the work is done once over the text with
// all triggers in one automaton, then only where a pass finds something.
namespace InTextExpansion {

// What the replacements of a cascade may add to a text: a set of templates that bring triggers
// back in could otherwise double the text once per trigger. A replacement that would take the text
// further is left out together with every replacement after it.
inline constexpr std::size_t maxResultBytes = std::size_t{64} << 10;

// Which replacements the bound holds back.
enum class BoundScope {
    // Only those of occurrences that a template brought in: every occurrence in the given text is
    // replaced once, whatever its template's size.
    cascades,
    // Every replacement, for a caller that feeds an expansion's result back in as its next text.
    everything,
};

// Any thread.
TextExpansionOutcome expand(std::string_view text, const std::vector<TextExpansionSnippet>& snippets,
                            const PlaceholderContext& context, std::size_t maxAddedBytes = maxResultBytes,
                            BoundScope scope = BoundScope::cascades);

} // namespace InTextExpansion

} // namespace zelkora
