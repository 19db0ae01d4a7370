#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstddef>
#include <utility>

namespace zelk::test {

// What one piece of work cost: its wall time and how far it raised the process's peak resident
// memory. The peak only ever grows, so a table measures its cheaper rows first.
struct ResourceUse {
    double seconds = 0;
    std::size_t peakGrowthBytes = 0;
};

inline std::size_t peakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

template <typename Work> ResourceUse measureResources(Work&& work) {
    const std::size_t peakBefore = peakResidentBytes();
    const auto start = std::chrono::steady_clock::now();
    std::forward<Work>(work)();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const std::size_t peakAfter = peakResidentBytes();
    return ResourceUse{std::chrono::duration<double>(elapsed).count(),
                       peakAfter > peakBefore ? peakAfter - peakBefore : 0};
}

constexpr std::size_t mebibytes(std::size_t count) {
    return count << 20;
}

// A bound is written for the plain build. Under a sanitizer the same work runs slower and every
// allocation carries shadow memory, so the bounds grow by what that sanitizer costs; they still
// sit far below what the faults they guard against took.
#if defined(__SANITIZE_THREAD__)
inline constexpr double sanitizerTimeFactor = 10;
inline constexpr std::size_t sanitizerMemoryFactor = 32;
#elif defined(__SANITIZE_ADDRESS__)
inline constexpr double sanitizerTimeFactor = 5;
inline constexpr std::size_t sanitizerMemoryFactor = 4;
#else
inline constexpr double sanitizerTimeFactor = 1;
inline constexpr std::size_t sanitizerMemoryFactor = 1;
#endif

constexpr double boundSeconds(double seconds) {
    return seconds * sanitizerTimeFactor;
}
constexpr std::size_t boundBytes(std::size_t bytes) {
    return bytes * sanitizerMemoryFactor;
}

} // namespace zelk::test
