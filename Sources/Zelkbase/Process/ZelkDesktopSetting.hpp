#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace zelk {

// One key of the desktop's settings, read with its `gsettings` tool the way the desktop's own
// programs read it.
namespace ZelkDesktopSetting {

// How long a read may take: a settings daemon that hangs must not hold up its caller for long.
inline constexpr std::chrono::milliseconds readLimit{1000};

// The value as the tool prints it ("true", "'minimize'"), without the line end; nothing when the
// tool is missing, cannot start, fails (no such schema or key) or runs out of time. Blocks the
// calling thread for the tool's few milliseconds.
std::optional<std::string> read(std::string_view schema, std::string_view key);

} // namespace ZelkDesktopSetting

} // namespace zelk
