#include "Zelkbase/Telemetry/LiveStatus/ZelkDaniLiveStatus.hpp"

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using telemetry::putOptional;

bool ZelkDaniLiveStatus::isFresh(Date now, double maxAgeSeconds) const {
    return telemetry::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

std::optional<double> ZelkDaniLiveStatus::headlineTempCelsius() const {
    if (cpuTempCelsius) {
        return cpuTempCelsius;
    }
    return socTempCelsius ? socTempCelsius : gpuTempCelsius;
}

Value ZelkDaniLiveStatus::toJson() const {
    Value o = Value::object();
    o["timestamp"] = encodeDate(timestamp);
    o["senderPID"] = senderPID;
    o["cpuTotalPercent"] = cpuTotalPercent;
    o["gpuTotalPercent"] = gpuTotalPercent;
    o["memoryUsedPercent"] = memoryUsedPercent;
    o["swapUsedBytes"] = swapUsedBytes;
    putOptional(o, "cpuTempCelsius", cpuTempCelsius);
    putOptional(o, "gpuTempCelsius", gpuTempCelsius);
    putOptional(o, "socTempCelsius", socTempCelsius);
    putOptional(o, "fanMaxRPM", fanMaxRPM);
    putOptional(o, "systemWatts", systemWatts);
    o["healthScore"] = healthScore;
    o["thermalState"] = thermalState;
    putOptional(o, "nvmeHealthPercent", nvmeHealthPercent);
    return o;
}

ZelkDaniLiveStatus ZelkDaniLiveStatus::fromJson(const Value& value) {
    const Value& o = telemetry::requireDocument(value);
    return ZelkDaniLiveStatus{
        .timestamp = requireDate(o, "timestamp"),
        .senderPID = requireInt32(o, "senderPID"),
        .cpuTotalPercent = requireDouble(o, "cpuTotalPercent"),
        .gpuTotalPercent = requireDouble(o, "gpuTotalPercent"),
        .memoryUsedPercent = requireDouble(o, "memoryUsedPercent"),
        .swapUsedBytes = requireInt64(o, "swapUsedBytes"),
        .cpuTempCelsius = optionalDouble(o, "cpuTempCelsius"),
        .gpuTempCelsius = optionalDouble(o, "gpuTempCelsius"),
        .socTempCelsius = optionalDouble(o, "socTempCelsius"),
        .fanMaxRPM = optionalInt64(o, "fanMaxRPM"),
        .systemWatts = optionalDouble(o, "systemWatts"),
        .healthScore = requireInt64(o, "healthScore"),
        .thermalState = requireString(o, "thermalState"),
        .nvmeHealthPercent = optionalInt64(o, "nvmeHealthPercent"),
    };
}

} // namespace zelk
