#pragma once

#include <string>
#include <vector>

#include "Zelkbase/Suite/ZelkSuiteApp.hpp"

namespace zelk {

// The sibling whose tool runs for a headless command, and the tool's arguments (without the
// program name).
struct ZelkSuiteCLIInvocation {
    ZelkSuiteApp targetApp;
    std::vector<std::string> arguments;

    friend bool operator==(const ZelkSuiteCLIInvocation&, const ZelkSuiteCLIInvocation&) = default;
};

} // namespace zelk
