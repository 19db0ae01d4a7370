#pragma once

#include <string_view>

namespace zelk::platform {

enum class SystemLogLevel { debug, info, notice, warning, error };

// Sends one entry to the systemd journal (identifier = subsystem, field CATEGORY); does nothing
// where no journal runs. Never blocks for long and never fails.
void sendToSystemLog(std::string_view subsystem, std::string_view category, SystemLogLevel level,
                     std::string_view message);

} // namespace zelk::platform
