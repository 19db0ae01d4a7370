#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Utilities/ZelkScreenRect.hpp"

namespace zelk {

// The task app's day overview, published as "zelknora-live.json". Decoding is tolerant like the
// focus app's: only timestamp and senderPID are required, and a present frame must be complete.
struct ZelkNoraLiveStatus {
    // A copy within the limits: the five counts at least 0, dailyCapacityMinutes at least 30,
    // nextBestTaskMinutes at least 5.
    ZelkNoraLiveStatus withLimits() const;

    Date timestamp = {};
    std::int32_t senderPID = {};
    std::int64_t openTodayCount = {};
    std::int64_t completedTodayCount = {};
    std::int64_t overdueCount = {};
    std::int64_t inProgressCount = {};
    std::int64_t plannedMinutesToday = {};
    std::int64_t dailyCapacityMinutes = {};
    std::optional<std::string> nextBestTaskID = {};
    std::optional<std::string> nextBestTaskTitle = {};
    std::int64_t nextBestTaskMinutes = {};
    std::optional<ZelkScreenRect> miniPanelFrame = {};
    std::optional<ZelkScreenRect> studioWindowFrame = {};
    bool isFocusDockedInside = {};

    bool isFresh(Date now, double maxAgeSeconds) const;

    json::Value toJson() const;
    static ZelkNoraLiveStatus fromJson(const json::Value& value);

    friend bool operator==(const ZelkNoraLiveStatus&, const ZelkNoraLiveStatus&) = default;
};

} // namespace zelk
