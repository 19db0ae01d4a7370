#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// One offload run of the memory app; it travels only inside ZelkVitoLiveStatus.
struct ZelkVitoOffloadLiveProgress {
    // A copy that keeps totalSteps at least 1 and fractionCompleted within 0...1 (a NaN becomes 0).
    ZelkVitoOffloadLiveProgress withLimits() const;

    Date timestamp = {};
    bool isRunning = {};
    bool isCompletedSummary = {};
    std::int64_t stepIndex = {};
    std::int64_t totalSteps = {};
    double fractionCompleted = {};
    std::string phaseTitleEN = {};
    std::string phaseTitleTR = {};
    std::string detailEN = {};
    std::string detailTR = {};
    std::int64_t allocatedBytes = {};
    std::int64_t targetBytes = {};
    std::vector<std::string> frozenAppNames = {};
    std::string livePressure = {};

    json::Value toJson() const;
    // Stores values exactly as found: withLimits() is not applied.
    static ZelkVitoOffloadLiveProgress fromJson(const json::Value& value);

    friend bool operator==(const ZelkVitoOffloadLiveProgress&, const ZelkVitoOffloadLiveProgress&) = default;
};

// The memory app's live state, published as "zelkvito-live.json".
struct ZelkVitoLiveStatus {
    Date timestamp = {};
    std::int32_t senderPID = {};
    std::int64_t physicalTotalBytes = {};
    std::int64_t physicalUsedBytes = {};
    std::int64_t compressedBytes = {};
    double usedPercent = {};
    std::int64_t swapTotalBytes = {};
    std::int64_t swapUsedBytes = {};
    std::int64_t swapFileCount = {};
    bool swapEncrypted = {};
    std::string pressureLevel = {};
    std::int64_t healthScore = {};
    std::int64_t activeDiskPoolCount = {};
    std::int64_t diskPoolVirtualBytes = {};
    std::int64_t diskPoolActualDiskBytes = {};
    std::vector<std::string> diskPoolNames = {};
    std::int64_t mountedSparseDiskCount = {};
    std::int64_t sparseDiskVirtualBytes = {};
    std::int64_t sparseDiskActualBytes = {};
    std::vector<std::string> sparseDiskNames = {};
    std::int64_t mountedRAMDiskCount = {};
    std::int64_t ramDiskTotalBytes = {};
    std::vector<std::string> ramDiskNames = {};
    std::int64_t frozenAppCount = {};
    std::vector<std::int32_t> frozenPIDs = {};
    std::int64_t reclaimedFromFrozenBytes = {};
    std::optional<ZelkVitoOffloadLiveProgress> offloadProgress = {};

    bool isFresh(Date now, double maxAgeSeconds) const;
    bool hasVirtualDiskExpansion() const;
    // RAM disks take part in neither total; both saturate instead of overflowing.
    std::int64_t totalVirtualPoolCapacityBytes() const;
    std::int64_t totalVirtualDiskActualBytes() const;

    json::Value toJson() const;
    static ZelkVitoLiveStatus fromJson(const json::Value& value);

    friend bool operator==(const ZelkVitoLiveStatus&, const ZelkVitoLiveStatus&) = default;
};

} // namespace zelk
