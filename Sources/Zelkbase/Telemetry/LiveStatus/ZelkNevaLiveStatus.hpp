#pragma once

#include <cstdint>
#include <string>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// The music app's now-playing state, published as "zelkneva-live.json".
struct ZelkNevaLiveStatus {
    // A copy that keeps both times at least 0 and the volume within 0...1.
    ZelkNevaLiveStatus withLimits() const;

    Date timestamp = {};
    std::int32_t senderPID = {};
    std::string title = {};
    std::string artist = {};
    std::string album = {};
    std::string qualityBadge = {};
    bool isPlaying = {};
    double elapsedSeconds = {};
    double durationSeconds = {};
    double volume = {};

    bool isFresh(Date now, double maxAgeSeconds) const;
    // Elapsed over duration within 0...1; 0 without a positive duration.
    double progress() const;

    json::Value toJson() const;
    static ZelkNevaLiveStatus fromJson(const json::Value& value);

    friend bool operator==(const ZelkNevaLiveStatus&, const ZelkNevaLiveStatus&) = default;
};

} // namespace zelk
