#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// The process-control app's live state, published as "zelkmoro-live.json".
struct ZelkMoroLiveStatus {
    Date timestamp = {};
    std::int32_t senderPID = {};
    std::int64_t totalProcessCount = {};
    std::int64_t unresponsiveCount = {};
    std::int64_t problematicCount = {};
    std::vector<std::string> unresponsiveAppNames = {};
    std::int64_t memoryLeakCount = {};
    std::vector<std::int32_t> autoFrozenPIDs = {};
    std::optional<std::string> activeFocusProfileName = {};
    std::int64_t reclaimedFocusBytes = {};
    std::int64_t listeningPortCount = {};

    bool isFresh(Date now, double maxAgeSeconds) const;

    json::Value toJson() const;
    static ZelkMoroLiveStatus fromJson(const json::Value& value);

    friend bool operator==(const ZelkMoroLiveStatus&, const ZelkMoroLiveStatus&) = default;
};

} // namespace zelk
