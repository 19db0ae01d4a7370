#include "Zelkbase/Cloud/AI/ZelkAIRamFit.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <unistd.h>

#include "ZelkPlatform/Base/EnumTable.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "Zelkbase/Memory/ZelkMemoryProbe.hpp"

namespace zelk {
namespace {

constexpr auto kTable = platform::EnumTable<ZelkAIRamFit, 4>({"comfortable", "tight", "exceeds", "cloud"});

std::optional<std::uint64_t> sysconfPhysicalMemory() {
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0) {
        return std::nullopt;
    }
    const auto count = static_cast<std::uint64_t>(pages);
    const auto size = static_cast<std::uint64_t>(pageSize);
    if (count > std::numeric_limits<std::uint64_t>::max() / size) {
        return std::nullopt;
    }
    return count * size;
}

} // namespace

std::string_view ZelkAIRamFit::rawValue() const {
    return kTable.rawValue(*this);
}

std::optional<ZelkAIRamFit> ZelkAIRamFit::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const ZelkAIRamFit> ZelkAIRamFit::allCases() {
    return kTable.allCases();
}

std::optional<std::uint64_t> zelkAIHostPhysicalMemoryBytes() {
    if (const auto text = platform::readFile("/proc/meminfo")) {
        if (const auto meminfo = ZelkMemoryProbe::parseMeminfo(*text); meminfo && meminfo->totalBytes > 0) {
            return static_cast<std::uint64_t>(meminfo->totalBytes);
        }
    }
    return sysconfPhysicalMemory();
}

double zelkAIHostRamGB(const ZelkAIPhysicalMemorySource& source) {
    const std::optional<std::uint64_t> bytes = source ? source() : std::nullopt;
    if (!bytes) {
        return 0;
    }
    return static_cast<double>(*bytes) / 1073741824.0;
}

} // namespace zelk
