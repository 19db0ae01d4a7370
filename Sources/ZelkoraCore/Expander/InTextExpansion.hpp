#pragma once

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

// Any thread.
TextExpansionOutcome expand(std::string_view text, const std::vector<TextExpansionSnippet>& snippets,
                            const PlaceholderContext& context);

} // namespace InTextExpansion

} // namespace zelkora
