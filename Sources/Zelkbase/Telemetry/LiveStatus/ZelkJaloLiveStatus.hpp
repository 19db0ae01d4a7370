#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// One app's channel in the audio mixer; `id` is its identity in lists.
struct ZelkJaloAudioAppItem {
    // A copy that keeps volume within 0...2 and rmsLevel at least 0.
    ZelkJaloAudioAppItem withLimits() const;

    std::string id = {};
    std::string bundleID = {};
    std::string appName = {};
    bool isPlayingAudio = {};
    bool isMuted = {};
    double volume = {};
    float rmsLevel = {};

    json::Value toJson() const;
    static ZelkJaloAudioAppItem fromJson(const json::Value& value);

    friend bool operator==(const ZelkJaloAudioAppItem&, const ZelkJaloAudioAppItem&) = default;
};

// The audio mixer's live state, published as "zelkjalo-live.json".
struct ZelkJaloLiveStatus {
    // A copy that keeps masterVolume within 0...1 and every channel within its own limits.
    ZelkJaloLiveStatus withLimits() const;

    Date timestamp = {};
    std::int32_t senderPID = {};
    double masterVolume = {};
    std::string outputDeviceName = {};
    std::vector<ZelkJaloAudioAppItem> channels = {};

    bool isFresh(Date now, double maxAgeSeconds) const;
    // Channels that play and are not muted.
    std::int64_t activePlayingCount() const;
    // Muted channels, playing or not.
    std::int64_t mutedCount() const;

    json::Value toJson() const;
    static ZelkJaloLiveStatus fromJson(const json::Value& value);

    friend bool operator==(const ZelkJaloLiveStatus&, const ZelkJaloLiveStatus&) = default;
};

} // namespace zelk
