#include "Zelkbase/Memory/ZelkVirtualMemorySummary.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"
#include "Zelkbase/Utilities/ZelkByteFormatter.hpp"

namespace zelk {

using telemetry::saturatingAdd;

namespace {

double percent(std::int64_t part, std::int64_t whole) {
    if (whole <= 0) {
        return 0;
    }
    return telemetry::limited(static_cast<double>(part) / static_cast<double>(whole) * 100.0, 0, 100);
}

} // namespace

bool ZelkVirtualMemorySummary::isSwapActive() const {
    return swapUsedBytes > 0 || swapTotalBytes > 0;
}

bool ZelkVirtualMemorySummary::isZelkVitoVirtualExpansionActive() const {
    return activeDiskPoolCount > 0 || mountedSparseDiskCount > 0 || mountedRAMDiskCount > 0;
}

bool ZelkVirtualMemorySummary::isAnyVirtualMemoryActive() const {
    // Nearly every Linux machine has swap configured; only pages actually swapped out or held
    // compressed (zswap) mean memory is being stretched beyond RAM.
    return isZelkVitoVirtualExpansionActive() || swapUsedBytes > 0 || compressedBytes > 0;
}

std::int64_t ZelkVirtualMemorySummary::totalZelkVitoVirtualCapacityBytes() const {
    return saturatingAdd(saturatingAdd(diskPoolVirtualBytes, sparseDiskVirtualBytes), ramDiskTotalBytes);
}

std::int64_t ZelkVirtualMemorySummary::totalVirtualAllocatedBytes() const {
    return saturatingAdd(totalZelkVitoVirtualCapacityBytes(), std::max(swapTotalBytes, swapUsedBytes));
}

std::int64_t ZelkVirtualMemorySummary::totalVirtualUsedBytes() const {
    return saturatingAdd(saturatingAdd(swapUsedBytes, diskPoolActualDiskBytes),
                         saturatingAdd(sparseDiskActualBytes, ramDiskTotalBytes));
}

std::int64_t ZelkVirtualMemorySummary::totalEffectiveMemoryCapacityBytes() const {
    return saturatingAdd(physicalTotalBytes, totalVirtualAllocatedBytes());
}

std::int64_t ZelkVirtualMemorySummary::totalEffectiveUsedBytes() const {
    return saturatingAdd(physicalUsedBytes, totalVirtualUsedBytes());
}

double ZelkVirtualMemorySummary::physicalUsedPercent() const {
    return percent(physicalUsedBytes, physicalTotalBytes);
}

double ZelkVirtualMemorySummary::swapUsedPercent() const {
    return percent(swapUsedBytes, swapTotalBytes);
}

double ZelkVirtualMemorySummary::virtualUsedPercent() const {
    return percent(totalVirtualUsedBytes(), totalVirtualAllocatedBytes());
}

std::string ZelkVirtualMemorySummary::virtualSpaceUsageText() const {
    const std::int64_t allocated = totalVirtualAllocatedBytes();
    if (allocated < 1) {
        return "0 B";
    }
    return ZelkByteFormatter::format(totalVirtualUsedBytes()) + " / " + ZelkByteFormatter::format(allocated);
}

std::string ZelkVirtualMemorySummary::compactVirtualUsedToken() const {
    const std::int64_t used = totalVirtualUsedBytes();
    if (used > 0) {
        const double gigabytes = static_cast<double>(used) / 1e9;
        if (gigabytes >= 100) {
            return fmt::format("{:.0f}G", gigabytes);
        }
        if (gigabytes >= 1) {
            return fmt::format("{:.1f}G", gigabytes);
        }
        return fmt::format("{:.0f}M", static_cast<double>(used) / 1e6);
    }
    const std::int64_t allocated = totalVirtualAllocatedBytes();
    if (allocated < 1) {
        return "0G";
    }
    const double gigabytes = static_cast<double>(allocated) / 1e9;
    return gigabytes >= 10 ? fmt::format("{:.0f}G", gigabytes) : fmt::format("{:.1f}G", gigabytes);
}

std::string ZelkVirtualMemorySummary::compactBadgeText() const {
    std::vector<std::string> parts;
    if (activeDiskPoolCount >= 1) {
        parts.push_back("Pool " + ZelkByteFormatter::format(diskPoolVirtualBytes));
    }
    if (mountedSparseDiskCount > 0) {
        parts.push_back("vDisk " + ZelkByteFormatter::format(sparseDiskVirtualBytes));
    }
    if (mountedRAMDiskCount > 0) {
        parts.push_back("RAMDisk " + ZelkByteFormatter::format(ramDiskTotalBytes));
    }
    if (swapUsedBytes >= 1) {
        parts.push_back("Swap " + ZelkByteFormatter::format(swapUsedBytes));
    } else if (swapTotalBytes >= 1 && parts.empty()) {
        parts.push_back("Swap 0 B / " + ZelkByteFormatter::format(swapTotalBytes));
    }
    std::string text;
    for (const auto& part : parts) {
        text += (text.empty() ? "" : " + ") + part;
    }
    return text;
}

} // namespace zelk
