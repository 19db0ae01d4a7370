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

ZelkNoraLiveStatus::ZelkNoraLiveStatus(
    Date timestamp, std::int32_t senderPID, std::int64_t openTodayCount, std::int64_t completedTodayCount,
    std::int64_t overdueCount, std::int64_t inProgressCount, std::int64_t plannedMinutesToday,
    std::int64_t dailyCapacityMinutes, std::optional<std::string> nextBestTaskID,
    std::optional<std::string> nextBestTaskTitle, std::int64_t nextBestTaskMinutes,
    std::optional<ZelkScreenRect> miniPanelFrame, std::optional<ZelkScreenRect> studioWindowFrame,
    bool isFocusDockedInside)
    : timestamp(timestamp), senderPID(senderPID), openTodayCount(atLeast(openTodayCount, std::int64_t{0})),
      completedTodayCount(atLeast(completedTodayCount, std::int64_t{0})),
      overdueCount(atLeast(overdueCount, std::int64_t{0})),
      inProgressCount(atLeast(inProgressCount, std::int64_t{0})),
      plannedMinutesToday(atLeast(plannedMinutesToday, std::int64_t{0})),
      dailyCapacityMinutes(atLeast(dailyCapacityMinutes, std::int64_t{30})),
      nextBestTaskID(std::move(nextBestTaskID)), nextBestTaskTitle(std::move(nextBestTaskTitle)),
      nextBestTaskMinutes(atLeast(nextBestTaskMinutes, std::int64_t{5})),
      miniPanelFrame(std::move(miniPanelFrame)), studioWindowFrame(std::move(studioWindowFrame)),
      isFocusDockedInside(isFocusDockedInside) {}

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
    // Frames are stored as found; the initializer only limits the counts.
    return ZelkNoraLiveStatus(
        requireDate(o, "timestamp"), requireInt32(o, "senderPID"),
        optionalInt64(o, "openTodayCount").value_or(0), optionalInt64(o, "completedTodayCount").value_or(0),
        optionalInt64(o, "overdueCount").value_or(0), optionalInt64(o, "inProgressCount").value_or(0),
        optionalInt64(o, "plannedMinutesToday").value_or(0),
        optionalInt64(o, "dailyCapacityMinutes").value_or(360), optionalString(o, "nextBestTaskID"),
        optionalString(o, "nextBestTaskTitle"), optionalInt64(o, "nextBestTaskMinutes").value_or(25),
        optionalFrame(o, "miniPanelFrame"), optionalFrame(o, "studioWindowFrame"),
        optionalBool(o, "isFocusDockedInside").value_or(false));
}

} // namespace zelk
