#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zelk {

// One snapshot of the machine's memory and of what the memory app adds to it. Sums saturate at
// the 64-bit range instead of overflowing on a peer's corrupt figures.
struct ZelkVirtualMemorySummary {
    std::int64_t physicalTotalBytes = 0;
    std::int64_t physicalUsedBytes = 0;
    std::int64_t compressedBytes = 0;
    std::int64_t swapTotalBytes = 0;
    std::int64_t swapUsedBytes = 0;
    std::int64_t swapFileCount = 0;
    bool swapEncrypted = false;
    std::string pressureLevel = "normal";
    bool isZelkVitoRunning = false;
    std::int64_t activeDiskPoolCount = 0;
    std::int64_t diskPoolVirtualBytes = 0;
    std::int64_t diskPoolActualDiskBytes = 0;
    std::vector<std::string> diskPoolNames;
    std::int64_t mountedSparseDiskCount = 0;
    std::int64_t sparseDiskVirtualBytes = 0;
    std::int64_t sparseDiskActualBytes = 0;
    std::vector<std::string> sparseDiskNames;
    std::int64_t mountedRAMDiskCount = 0;
    std::int64_t ramDiskTotalBytes = 0;
    std::vector<std::string> ramDiskNames;
    std::int64_t frozenAppCount = 0;
    std::vector<std::int32_t> frozenPIDs;
    std::int64_t reclaimedFromFrozenBytes = 0;

    // Swap is configured (or in use).
    bool isSwapActive() const;
    bool isZelkVitoVirtualExpansionActive() const;
    // Memory is stretched beyond RAM right now: an expansion of the memory app, swap in use or
    // compressed pages; configured but unused swap does not count.
    bool isAnyVirtualMemoryActive() const;
    std::int64_t totalZelkVitoVirtualCapacityBytes() const;
    std::int64_t totalVirtualAllocatedBytes() const;
    // A RAM disk counts as fully used.
    std::int64_t totalVirtualUsedBytes() const;
    std::int64_t totalEffectiveMemoryCapacityBytes() const;
    std::int64_t totalEffectiveUsedBytes() const;
    // Percentages within 0...100; 0 without a positive denominator.
    double physicalUsedPercent() const;
    double swapUsedPercent() const;
    double virtualUsedPercent() const;

    // "1.2 GB / 8.0 GB", or "0 B" with nothing allocated.
    std::string virtualSpaceUsageText() const;
    // A short gigabyte figure: "12.3G", "150G", "500M", "0G".
    std::string compactVirtualUsedToken() const;
    // "Pool 10 GB + vDisk 5 GB + Swap 1 GB"; empty with nothing virtual.
    std::string compactBadgeText() const;

    friend bool operator==(const ZelkVirtualMemorySummary&, const ZelkVirtualMemorySummary&) = default;
};

} // namespace zelk
