#include "ZelkPlatform/Base/ThreadPriority.hpp"

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace zelk::platform {
namespace {

constexpr int lowestNiceness = 19;

id_t currentThreadID() {
    return static_cast<id_t>(gettid());
}

} // namespace

std::optional<int> currentThreadNiceness() {
    // -1 is also a valid nice value: only errno tells a failure apart.
    errno = 0;
    const int niceness = getpriority(PRIO_PROCESS, currentThreadID());
    if (niceness == -1 && errno != 0) {
        return std::nullopt;
    }
    return niceness;
}

bool moveCurrentThreadToBackground() {
    const auto niceness = currentThreadNiceness();
    if (!niceness) {
        return false;
    }
    const int lowered = std::min(*niceness + backgroundNicenessStep, lowestNiceness);
    return lowered == *niceness || setpriority(PRIO_PROCESS, currentThreadID(), lowered) == 0;
}

} // namespace zelk::platform
