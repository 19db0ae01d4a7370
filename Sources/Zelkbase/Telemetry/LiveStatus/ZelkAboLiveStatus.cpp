#include "Zelkbase/Telemetry/LiveStatus/ZelkAboLiveStatus.hpp"

#include <algorithm>

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using namespace telemetry;

ZelkAboLiveStatus::ZelkAboLiveStatus(Date timestamp, std::int32_t senderPID, bool isRunning, bool isBreak,
                                     std::string sessionModeRaw, std::int64_t remainingSeconds,
                                     std::int64_t totalSeconds, std::string currentIntention,
                                     std::optional<std::string> activeTaskID,
                                     std::optional<std::string> activeTaskTitle,
                                     std::optional<std::string> activeProjectName, bool isShieldActive,
                                     std::int64_t lockedAppsCount, std::int64_t blockedDomainsCount,
                                     bool isStrictMode, bool isAmbientPlaying, std::int64_t focusScorePercent,
                                     std::int64_t completedSessionsToday, std::int64_t currentStreakDays,
                                     double todayProductiveSeconds, bool isDockedInsideZelkNora)
    : timestamp(timestamp), senderPID(senderPID), isRunning(isRunning), isBreak(isBreak),
      sessionModeRaw(std::move(sessionModeRaw)), remainingSeconds(atLeast(remainingSeconds, std::int64_t{0})),
      totalSeconds(atLeast(totalSeconds, std::int64_t{1})), currentIntention(std::move(currentIntention)),
      activeTaskID(std::move(activeTaskID)), activeTaskTitle(std::move(activeTaskTitle)),
      activeProjectName(std::move(activeProjectName)), isShieldActive(isShieldActive),
      lockedAppsCount(atLeast(lockedAppsCount, std::int64_t{0})),
      blockedDomainsCount(atLeast(blockedDomainsCount, std::int64_t{0})), isStrictMode(isStrictMode),
      isAmbientPlaying(isAmbientPlaying),
      focusScorePercent(std::clamp<std::int64_t>(focusScorePercent, 0, 100)),
      completedSessionsToday(atLeast(completedSessionsToday, std::int64_t{0})),
      currentStreakDays(atLeast(currentStreakDays, std::int64_t{0})),
      todayProductiveSeconds(atLeast(todayProductiveSeconds, 0.0)),
      isDockedInsideZelkNora(isDockedInsideZelkNora) {}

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

// The initializer applies the limits to present values; missing ones take the defaults.
ZelkAboLiveStatus ZelkAboLiveStatus::fromJson(const Value& value) {
    const Value& o = requireDocument(value);
    return ZelkAboLiveStatus(
        requireDate(o, "timestamp"), requireInt32(o, "senderPID"),
        optionalBool(o, "isRunning").value_or(false), optionalBool(o, "isBreak").value_or(false),
        optionalString(o, "sessionModeRaw").value_or("pomodoro25"),
        optionalInt64(o, "remainingSeconds").value_or(1500), optionalInt64(o, "totalSeconds").value_or(1500),
        optionalString(o, "currentIntention").value_or(""), optionalString(o, "activeTaskID"),
        optionalString(o, "activeTaskTitle"), optionalString(o, "activeProjectName"),
        optionalBool(o, "isShieldActive").value_or(false), optionalInt64(o, "lockedAppsCount").value_or(0),
        optionalInt64(o, "blockedDomainsCount").value_or(0), optionalBool(o, "isStrictMode").value_or(false),
        optionalBool(o, "isAmbientPlaying").value_or(false),
        optionalInt64(o, "focusScorePercent").value_or(0),
        optionalInt64(o, "completedSessionsToday").value_or(0),
        optionalInt64(o, "currentStreakDays").value_or(0),
        optionalDouble(o, "todayProductiveSeconds").value_or(0),
        optionalBool(o, "isDockedInsideZelkNora").value_or(false));
}

} // namespace zelk
