#include "ZelkoraApp/ViewModels/Studio/SandboxExpansion.hpp"

#include <utility>

namespace zelkora::SandboxExpansion {

Result expandToRest(std::string text, const Pass& pass, int limit) {
    Result result;
    result.text = std::move(text);
    for (int i = 0; i < limit; ++i) {
        TextExpansionOutcome outcome = pass(result.text);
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
