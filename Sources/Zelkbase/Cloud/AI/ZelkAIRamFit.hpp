#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace zelk {

// How a local model fits the machine's memory; `cloud` where no grade applies. Never stored.
struct ZelkAIRamFit {
    enum Value { comfortable, tight, exceeds, cloud };

    constexpr ZelkAIRamFit(Value v) : value(v) {}

    std::string_view rawValue() const;
    // Exact, case-sensitive.
    static std::optional<ZelkAIRamFit> fromRawValue(std::string_view raw);
    static std::span<const ZelkAIRamFit> allCases();

    friend bool operator==(ZelkAIRamFit, ZelkAIRamFit) = default;

    Value value;
};

// The machine's physical memory in bytes, or none when it cannot be told. Injectable so that
// grading can be tested for any machine.
using ZelkAIPhysicalMemorySource = std::function<std::optional<std::uint64_t>()>;

// MemTotal of /proc/meminfo, else the page count times the page size from sysconf.
std::optional<std::uint64_t> zelkAIHostPhysicalMemoryBytes();

// The memory in units of 2^30 bytes, as the RAM fit compares it; 0 when the source knows nothing
// (every local model with specs then grades `exceeds`, never a false `comfortable`).
double zelkAIHostRamGB(const ZelkAIPhysicalMemorySource& source = zelkAIHostPhysicalMemoryBytes);

} // namespace zelk

template <> struct std::hash<zelk::ZelkAIRamFit> {
    std::size_t operator()(zelk::ZelkAIRamFit fit) const noexcept {
        return static_cast<std::size_t>(fit.value);
    }
};
