#include "Zelkbase/Telemetry/LiveStatus/ZelkNoraLiveStatus.hpp"

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using namespace telemetry;

namespace {

std::optional<ZelkScreenRect> optionalFrame(const Value& object, const char* key) {
    const Value* frame = optionalObject(object, key);
    return frame ? std::optional(ZelkScreenRect::fromJson(*frame)) : std::nullopt;
}

} // namespace

ZelkNoraLiveStatus ZelkNoraLiveStatus::withLimits() const {
    ZelkNoraLiveStatus status = *this;
    status.openTodayCount = atLeast(openTodayCount, std::int64_t{0});
    status.completedTodayCount = atLeast(completedTodayCount, std::int64_t{0});
    status.overdueCount = atLeast(overdueCount, std::int64_t{0});
    status.inProgressCount = atLeast(inProgressCount, std::int64_t{0});
    status.plannedMinutesToday = atLeast(plannedMinutesToday, std::int64_t{0});
    status.dailyCapacityMinutes = atLeast(dailyCapacityMinutes, std::int64_t{30});
    status.nextBestTaskMinutes = atLeast(nextBestTaskMinutes, std::int64_t{5});
    return status;
}

bool ZelkNoraLiveStatus::isFresh(Date now, double maxAgeSeconds) const {
    return telemetry::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

Value ZelkNoraLiveStatus::toJson() const {
    Value o = Value::object();
    o["timestamp"] = encodeDate(timestamp);
    o["senderPID"] = senderPID;
    o["openTodayCount"] = openTodayCount;
    o["completedTodayCount"] = completedTodayCount;
    o["overdueCount"] = overdueCount;
    o["inProgressCount"] = inProgressCount;
    o["plannedMinutesToday"] = plannedMinutesToday;
    o["dailyCapacityMinutes"] = dailyCapacityMinutes;
    putOptional(o, "nextBestTaskID", nextBestTaskID);
    putOptional(o, "nextBestTaskTitle", nextBestTaskTitle);
    o["nextBestTaskMinutes"] = nextBestTaskMinutes;
    if (miniPanelFrame) {
        o["miniPanelFrame"] = miniPanelFrame->toJson();
    }
    if (studioWindowFrame) {
        o["studioWindowFrame"] = studioWindowFrame->toJson();
    }
    o["isFocusDockedInside"] = isFocusDockedInside;
    return o;
}

ZelkNoraLiveStatus ZelkNoraLiveStatus::fromJson(const Value& value) {
    const Value& o = requireDocument(value);
    // Frames are stored as found; only the counts get the limits.
    return ZelkNoraLiveStatus{
        .timestamp = requireDate(o, "timestamp"),
        .senderPID = requireInt32(o, "senderPID"),
        .openTodayCount = optionalInt64(o, "openTodayCount").value_or(0),
        .completedTodayCount = optionalInt64(o, "completedTodayCount").value_or(0),
        .overdueCount = optionalInt64(o, "overdueCount").value_or(0),
        .inProgressCount = optionalInt64(o, "inProgressCount").value_or(0),
        .plannedMinutesToday = optionalInt64(o, "plannedMinutesToday").value_or(0),
        .dailyCapacityMinutes = optionalInt64(o, "dailyCapacityMinutes").value_or(360),
        .nextBestTaskID = optionalString(o, "nextBestTaskID"),
        .nextBestTaskTitle = optionalString(o, "nextBestTaskTitle"),
        .nextBestTaskMinutes = optionalInt64(o, "nextBestTaskMinutes").value_or(25),
        .miniPanelFrame = optionalFrame(o, "miniPanelFrame"),
        .studioWindowFrame = optionalFrame(o, "studioWindowFrame"),
        .isFocusDockedInside = optionalBool(o, "isFocusDockedInside").value_or(false),
    }
        .withLimits();
}

} // namespace zelk
