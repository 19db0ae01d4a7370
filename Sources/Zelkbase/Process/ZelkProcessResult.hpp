#pragma once

#include <cstdint>
#include <string>

namespace zelk {

// How a child process ended and what it printed (bounded as the run asked).
struct ZelkProcessResult {
    // The exit status, or the number of the signal that ended the child (platform::ExitStatus).
    std::int32_t exitCode = 0;
    std::string stdout; // raw bytes
    std::string stderr; // raw bytes, at most the last 32768

    // The bytes as UTF-8, every ill-formed sequence replaced by U+FFFD; never fails.
    std::string stdoutString() const;
    std::string stderrString() const;

    friend bool operator==(const ZelkProcessResult&, const ZelkProcessResult&) = default;
};

} // namespace zelk
