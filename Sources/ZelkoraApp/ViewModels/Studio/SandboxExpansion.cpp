#include "ZelkoraApp/ViewModels/Studio/SandboxExpansion.hpp"

#include <algorithm>
#include <utility>

namespace zelkora::SandboxExpansion {

Result expandToRest(std::string text, const Pass& pass, int limit) {
    Result result;
    const std::size_t bound = std::max(maxResultBytes, text.size());
    result.text = std::move(text);
    for (int i = 0; i < limit; ++i) {
        TextExpansionOutcome outcome = pass(result.text, bound - std::min(bound, result.text.size()));
        if (outcome.matchedSnippetIDs.empty() || outcome.expandedText == result.text) {
            result.stoppedAtResultBound = outcome.stoppedAtResultBound;
            return result;
        }
        result.matches += outcome.matchedSnippetIDs.size();
        result.text = std::move(outcome.expandedText);
        ++result.passes;
        if (outcome.stoppedAtResultBound) {
            result.stoppedAtResultBound = true;
            return result;
        }
    }
    result.reachedBound = true;
    return result;
}

} // namespace zelkora::SandboxExpansion
