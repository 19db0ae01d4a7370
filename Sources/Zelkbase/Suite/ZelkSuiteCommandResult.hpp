#pragma once

#include <cstdint>
#include <string>

#include "Zelkbase/Suite/ZelkSuiteCommandTransport.hpp"

namespace zelk {

// The outcome of dispatching a suite command. Dispatch never throws: every failure is a result.
// Exit codes: the tool's own status when it ran; 0 after a hand-over or launch; 1 when nothing
// could be delivered; 2 for an invalid target process; 127 when there is
// no tool and the sibling is not running; -1 when the tool could not start or ran out of time.
struct ZelkSuiteCommandResult {
    bool succeeded = false;
    std::int32_t exitCode = 0;
    std::string stdout; // trimmed tool output; empty for other transports
    std::string stderr; // trimmed tool output, or an English diagnostic
    ZelkSuiteCommandTransport transport;
    std::string summary; // one line for the user, in the interface language

    friend bool operator==(const ZelkSuiteCommandResult&, const ZelkSuiteCommandResult&) = default;
};

} // namespace zelk
