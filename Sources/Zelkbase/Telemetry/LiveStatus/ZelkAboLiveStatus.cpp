#include "Zelkbase/Telemetry/LiveStatus/ZelkAboLiveStatus.hpp"

#include <algorithm>

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using namespace telemetry;

ZelkAboLiveStatus ZelkAboLiveStatus::withLimits() const {
    ZelkAboLiveStatus status = *this;
    status.remainingSeconds = atLeast(remainingSeconds, std::int64_t{0});
    status.totalSeconds = atLeast(totalSeconds, std::int64_t{1});
    status.lockedAppsCount = atLeast(lockedAppsCount, std::int64_t{0});
    status.blockedDomainsCount = atLeast(blockedDomainsCount, std::int64_t{0});
    status.focusScorePercent = std::clamp<std::int64_t>(focusScorePercent, 0, 100);
    status.completedSessionsToday = atLeast(completedSessionsToday, std::int64_t{0});
    status.currentStreakDays = atLeast(currentStreakDays, std::int64_t{0});
    status.todayProductiveSeconds = atLeast(todayProductiveSeconds, 0.0);
    return status;
}

bool ZelkAboLiveStatus::isFresh(Date now, double maxAgeSeconds) const {
    return telemetry::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

double ZelkAboLiveStatus::progress() const {
    const double total = static_cast<double>(std::max<std::int64_t>(1, totalSeconds));
    return limited(1.0 - static_cast<double>(remainingSeconds) / total, 0, 1);
}

Value ZelkAboLiveStatus::toJson() const {
    Value o = Value::object();
    o["timestamp"] = encodeDate(timestamp);
    o["senderPID"] = senderPID;
    o["isRunning"] = isRunning;
    o["isBreak"] = isBreak;
    o["sessionModeRaw"] = sessionModeRaw;
    o["remainingSeconds"] = remainingSeconds;
    o["totalSeconds"] = totalSeconds;
    o["currentIntention"] = currentIntention;
    putOptional(o, "activeTaskID", activeTaskID);
    putOptional(o, "activeTaskTitle", activeTaskTitle);
    putOptional(o, "activeProjectName", activeProjectName);
    o["isShieldActive"] = isShieldActive;
    o["lockedAppsCount"] = lockedAppsCount;
    o["blockedDomainsCount"] = blockedDomainsCount;
    o["isStrictMode"] = isStrictMode;
    o["isAmbientPlaying"] = isAmbientPlaying;
    o["focusScorePercent"] = focusScorePercent;
    o["completedSessionsToday"] = completedSessionsToday;
    o["currentStreakDays"] = currentStreakDays;
    o["todayProductiveSeconds"] = todayProductiveSeconds;
    o["isDockedInsideZelkNora"] = isDockedInsideZelkNora;
    return o;
}

// Present values get the limits; missing ones take the defaults.
ZelkAboLiveStatus ZelkAboLiveStatus::fromJson(const Value& value) {
    const Value& o = requireDocument(value);
    return ZelkAboLiveStatus{
        .timestamp = requireDate(o, "timestamp"),
        .senderPID = requireInt32(o, "senderPID"),
        .isRunning = optionalBool(o, "isRunning").value_or(false),
        .isBreak = optionalBool(o, "isBreak").value_or(false),
        .sessionModeRaw = optionalString(o, "sessionModeRaw").value_or("pomodoro25"),
        .remainingSeconds = optionalInt64(o, "remainingSeconds").value_or(1500),
        .totalSeconds = optionalInt64(o, "totalSeconds").value_or(1500),
        .currentIntention = optionalString(o, "currentIntention").value_or(""),
        .activeTaskID = optionalString(o, "activeTaskID"),
        .activeTaskTitle = optionalString(o, "activeTaskTitle"),
        .activeProjectName = optionalString(o, "activeProjectName"),
        .isShieldActive = optionalBool(o, "isShieldActive").value_or(false),
        .lockedAppsCount = optionalInt64(o, "lockedAppsCount").value_or(0),
        .blockedDomainsCount = optionalInt64(o, "blockedDomainsCount").value_or(0),
        .isStrictMode = optionalBool(o, "isStrictMode").value_or(false),
        .isAmbientPlaying = optionalBool(o, "isAmbientPlaying").value_or(false),
        .focusScorePercent = optionalInt64(o, "focusScorePercent").value_or(0),
        .completedSessionsToday = optionalInt64(o, "completedSessionsToday").value_or(0),
        .currentStreakDays = optionalInt64(o, "currentStreakDays").value_or(0),
        .todayProductiveSeconds = optionalDouble(o, "todayProductiveSeconds").value_or(0),
        .isDockedInsideZelkNora = optionalBool(o, "isDockedInsideZelkNora").value_or(false),
    }
        .withLimits();
}

} // namespace zelk
