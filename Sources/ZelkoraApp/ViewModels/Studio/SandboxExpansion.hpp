#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"

namespace zelkora {

// The sandbox's expansion of a whole text: the engine runs pass after pass, each over the text
// the previous one produced, so a template that brings in another snippet's trigger is expanded
// too. A template that holds its own trigger would never stop, hence the bound.
namespace SandboxExpansion {

inline constexpr int maximumPasses = 16;

struct Result {
    std::string text;
    // Replaced occurrences over all passes.
    std::size_t matches = 0;
    // Passes that changed the text.
    int passes = 0;
    // True when the last allowed pass still changed the text.
    bool reachedBound = false;
    // True when a pass left replacements out because the text would have grown past the
    // engine's result bound; the passes end there.
    bool stoppedAtResultBound = false;
};

// One pass over `text`, adding at most `maxAddedBytes` to it.
using Pass = std::function<TextExpansionOutcome(std::string_view text, std::size_t maxAddedBytes)>;

// What the passes of one change may take the text to, unless it came in larger: then nothing
// may grow it.
inline constexpr std::size_t maxResultBytes = std::size_t{64} << 10;

// Runs `pass` until it matches nothing or leaves the text as it was, at most `limit` times, and
// no further once a pass stops at the result bound.
Result expandToRest(std::string text, const Pass& pass, int limit = maximumPasses);

} // namespace SandboxExpansion
} // namespace zelkora
