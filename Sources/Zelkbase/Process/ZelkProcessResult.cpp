#include "Zelkbase/Process/ZelkProcessResult.hpp"

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {

std::string ZelkProcessResult::stdoutString() const {
    return unicode::repairUtf8(stdout);
}

std::string ZelkProcessResult::stderrString() const {
    return unicode::repairUtf8(stderr);
}

} // namespace zelk
