#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// The focus app's session state, published as "zelkabo-live.json". Decoding is tolerant: only
// timestamp and senderPID are required; a missing or null key takes its default, and present
// values get the limits of withLimits().
struct ZelkAboLiveStatus {
    // A copy within the limits: remainingSeconds, lockedAppsCount, blockedDomainsCount,
    // completedSessionsToday, currentStreakDays and todayProductiveSeconds at least 0;
    // totalSeconds at least 1; focusScorePercent within 0...100.
    ZelkAboLiveStatus withLimits() const;

    Date timestamp = {};
    std::int32_t senderPID = {};
    bool isRunning = {};
    bool isBreak = {};
    std::string sessionModeRaw = {};
    std::int64_t remainingSeconds = {};
    std::int64_t totalSeconds = {};
    std::string currentIntention = {};
    std::optional<std::string> activeTaskID = {};
    std::optional<std::string> activeTaskTitle = {};
    std::optional<std::string> activeProjectName = {};
    bool isShieldActive = {};
    std::int64_t lockedAppsCount = {};
    std::int64_t blockedDomainsCount = {};
    bool isStrictMode = {};
    bool isAmbientPlaying = {};
    std::int64_t focusScorePercent = {};
    std::int64_t completedSessionsToday = {};
    std::int64_t currentStreakDays = {};
    double todayProductiveSeconds = {};
    bool isDockedInsideZelkNora = {};

    bool isFresh(Date now, double maxAgeSeconds) const;
    // 1 - remaining / max(1, total), within 0...1.
    double progress() const;

    json::Value toJson() const;
    static ZelkAboLiveStatus fromJson(const json::Value& value);

    friend bool operator==(const ZelkAboLiveStatus&, const ZelkAboLiveStatus&) = default;
};

} // namespace zelk
