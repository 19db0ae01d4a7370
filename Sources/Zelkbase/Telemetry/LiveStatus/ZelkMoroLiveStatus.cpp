#include "Zelkbase/Telemetry/LiveStatus/ZelkMoroLiveStatus.hpp"

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using namespace telemetry;

bool ZelkMoroLiveStatus::isFresh(Date now, double maxAgeSeconds) const {
    return telemetry::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

Value ZelkMoroLiveStatus::toJson() const {
    Value o = Value::object();
    o["timestamp"] = encodeDate(timestamp);
    o["senderPID"] = senderPID;
    o["totalProcessCount"] = totalProcessCount;
    o["unresponsiveCount"] = unresponsiveCount;
    o["problematicCount"] = problematicCount;
    o["unresponsiveAppNames"] = encodeStrings(unresponsiveAppNames);
    o["memoryLeakCount"] = memoryLeakCount;
    o["autoFrozenPIDs"] = encodeInt32s(autoFrozenPIDs);
    putOptional(o, "activeFocusProfileName", activeFocusProfileName);
    o["reclaimedFocusBytes"] = reclaimedFocusBytes;
    o["listeningPortCount"] = listeningPortCount;
    return o;
}

ZelkMoroLiveStatus ZelkMoroLiveStatus::fromJson(const Value& value) {
    const Value& o = requireDocument(value);
    return ZelkMoroLiveStatus{
        .timestamp = requireDate(o, "timestamp"),
        .senderPID = requireInt32(o, "senderPID"),
        .totalProcessCount = requireInt64(o, "totalProcessCount"),
        .unresponsiveCount = requireInt64(o, "unresponsiveCount"),
        .problematicCount = requireInt64(o, "problematicCount"),
        .unresponsiveAppNames = requireStrings(o, "unresponsiveAppNames"),
        .memoryLeakCount = requireInt64(o, "memoryLeakCount"),
        .autoFrozenPIDs = requireInt32s(o, "autoFrozenPIDs"),
        .activeFocusProfileName = optionalString(o, "activeFocusProfileName"),
        .reclaimedFocusBytes = requireInt64(o, "reclaimedFocusBytes"),
        .listeningPortCount = requireInt64(o, "listeningPortCount"),
    };
}

} // namespace zelk
