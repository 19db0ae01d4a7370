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

// What one expansion may add to its text. A replacement that would take the text further is left
// out together with every replacement after it: a set of templates that bring triggers back in
// could otherwise double the text once per trigger.
inline constexpr std::size_t maxResultBytes = std::size_t{64} << 10;

// Any thread.
TextExpansionOutcome expand(std::string_view text, const std::vector<TextExpansionSnippet>& snippets,
                            const PlaceholderContext& context, std::size_t maxAddedBytes = maxResultBytes);

} // namespace InTextExpansion

} // namespace zelkora
