#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// The hardware-telemetry app's live state, published as "zelkdani-live.json".
struct ZelkDaniLiveStatus {
    Date timestamp = {};
    std::int32_t senderPID = {};
    double cpuTotalPercent = {};
    double gpuTotalPercent = {};
    double memoryUsedPercent = {};
    std::int64_t swapUsedBytes = {};
    std::optional<double> cpuTempCelsius = {};
    std::optional<double> gpuTempCelsius = {};
    std::optional<double> socTempCelsius = {};
    std::optional<std::int64_t> fanMaxRPM = {};
    std::optional<double> systemWatts = {};
    std::int64_t healthScore = {};
    std::string thermalState = {};
    std::optional<std::int64_t> nvmeHealthPercent = {};

    bool isFresh(Date now, double maxAgeSeconds) const;
    // The processor's reading, else the system-on-chip's, else the graphics processor's.
    std::optional<double> headlineTempCelsius() const;

    json::Value toJson() const;
    static ZelkDaniLiveStatus fromJson(const json::Value& value);

    friend bool operator==(const ZelkDaniLiveStatus&, const ZelkDaniLiveStatus&) = default;
};

} // namespace zelk
