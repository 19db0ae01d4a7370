#include "Zelkbase/System/ZelkProcessResult.hpp"

#include "ZelkPlatform/UnicodeText.hpp"

namespace zelk {

std::string ZelkProcessResult::stdoutString() const {
    return unicode::repairUtf8(stdout);
}

std::string ZelkProcessResult::stderrString() const {
    return unicode::repairUtf8(stderr);
}

} // namespace zelk
