#include "Zelkbase/Telemetry/LiveStatus/ZelkVitoLiveStatus.hpp"

#include <cmath>

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using namespace telemetry;

ZelkVitoOffloadLiveProgress ZelkVitoOffloadLiveProgress::withLimits() const {
    ZelkVitoOffloadLiveProgress progress = *this;
    progress.totalSteps = atLeast(totalSteps, std::int64_t{1});
    progress.fractionCompleted = std::isnan(fractionCompleted) ? 0.0 : limited(fractionCompleted, 0.0, 1.0);
    return progress;
}

Value ZelkVitoOffloadLiveProgress::toJson() const {
    Value o = Value::object();
    o["timestamp"] = encodeDate(timestamp);
    o["isRunning"] = isRunning;
    o["isCompletedSummary"] = isCompletedSummary;
    o["stepIndex"] = stepIndex;
    o["totalSteps"] = totalSteps;
    o["fractionCompleted"] = fractionCompleted;
    o["phaseTitleEN"] = phaseTitleEN;
    o["phaseTitleTR"] = phaseTitleTR;
    o["detailEN"] = detailEN;
    o["detailTR"] = detailTR;
    o["allocatedBytes"] = allocatedBytes;
    o["targetBytes"] = targetBytes;
    o["frozenAppNames"] = encodeStrings(frozenAppNames);
    o["livePressure"] = livePressure;
    return o;
}

ZelkVitoOffloadLiveProgress ZelkVitoOffloadLiveProgress::fromJson(const Value& value) {
    const Value& o = requireDocument(value);
    return ZelkVitoOffloadLiveProgress{
        .timestamp = requireDate(o, "timestamp"),
        .isRunning = requireBool(o, "isRunning"),
        .isCompletedSummary = requireBool(o, "isCompletedSummary"),
        .stepIndex = requireInt64(o, "stepIndex"),
        .totalSteps = requireInt64(o, "totalSteps"),
        .fractionCompleted = requireDouble(o, "fractionCompleted"),
        .phaseTitleEN = requireString(o, "phaseTitleEN"),
        .phaseTitleTR = requireString(o, "phaseTitleTR"),
        .detailEN = requireString(o, "detailEN"),
        .detailTR = requireString(o, "detailTR"),
        .allocatedBytes = requireInt64(o, "allocatedBytes"),
        .targetBytes = requireInt64(o, "targetBytes"),
        .frozenAppNames = requireStrings(o, "frozenAppNames"),
        .livePressure = requireString(o, "livePressure"),
    };
}

bool ZelkVitoLiveStatus::isFresh(Date now, double maxAgeSeconds) const {
    return telemetry::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

bool ZelkVitoLiveStatus::hasVirtualDiskExpansion() const {
    return activeDiskPoolCount > 0 || mountedSparseDiskCount > 0 || mountedRAMDiskCount > 0;
}

std::int64_t ZelkVitoLiveStatus::totalVirtualPoolCapacityBytes() const {
    return saturatingAdd(diskPoolVirtualBytes, sparseDiskVirtualBytes);
}

std::int64_t ZelkVitoLiveStatus::totalVirtualDiskActualBytes() const {
    return saturatingAdd(diskPoolActualDiskBytes, sparseDiskActualBytes);
}

Value ZelkVitoLiveStatus::toJson() const {
    Value o = Value::object();
    o["timestamp"] = encodeDate(timestamp);
    o["senderPID"] = senderPID;
    o["physicalTotalBytes"] = physicalTotalBytes;
    o["physicalUsedBytes"] = physicalUsedBytes;
    o["compressedBytes"] = compressedBytes;
    o["usedPercent"] = usedPercent;
    o["swapTotalBytes"] = swapTotalBytes;
    o["swapUsedBytes"] = swapUsedBytes;
    o["swapFileCount"] = swapFileCount;
    o["swapEncrypted"] = swapEncrypted;
    o["pressureLevel"] = pressureLevel;
    o["healthScore"] = healthScore;
    o["activeDiskPoolCount"] = activeDiskPoolCount;
    o["diskPoolVirtualBytes"] = diskPoolVirtualBytes;
    o["diskPoolActualDiskBytes"] = diskPoolActualDiskBytes;
    o["diskPoolNames"] = encodeStrings(diskPoolNames);
    o["mountedSparseDiskCount"] = mountedSparseDiskCount;
    o["sparseDiskVirtualBytes"] = sparseDiskVirtualBytes;
    o["sparseDiskActualBytes"] = sparseDiskActualBytes;
    o["sparseDiskNames"] = encodeStrings(sparseDiskNames);
    o["mountedRAMDiskCount"] = mountedRAMDiskCount;
    o["ramDiskTotalBytes"] = ramDiskTotalBytes;
    o["ramDiskNames"] = encodeStrings(ramDiskNames);
    o["frozenAppCount"] = frozenAppCount;
    o["frozenPIDs"] = encodeInt32s(frozenPIDs);
    o["reclaimedFromFrozenBytes"] = reclaimedFromFrozenBytes;
    if (offloadProgress) {
        o["offloadProgress"] = offloadProgress->toJson();
    }
    return o;
}

ZelkVitoLiveStatus ZelkVitoLiveStatus::fromJson(const Value& value) {
    const Value& o = requireDocument(value);
    const Value* progress = optionalObject(o, "offloadProgress");
    return ZelkVitoLiveStatus{
        .timestamp = requireDate(o, "timestamp"),
        .senderPID = requireInt32(o, "senderPID"),
        .physicalTotalBytes = requireInt64(o, "physicalTotalBytes"),
        .physicalUsedBytes = requireInt64(o, "physicalUsedBytes"),
        .compressedBytes = requireInt64(o, "compressedBytes"),
        .usedPercent = requireDouble(o, "usedPercent"),
        .swapTotalBytes = requireInt64(o, "swapTotalBytes"),
        .swapUsedBytes = requireInt64(o, "swapUsedBytes"),
        .swapFileCount = requireInt64(o, "swapFileCount"),
        .swapEncrypted = requireBool(o, "swapEncrypted"),
        .pressureLevel = requireString(o, "pressureLevel"),
        .healthScore = requireInt64(o, "healthScore"),
        .activeDiskPoolCount = requireInt64(o, "activeDiskPoolCount"),
        .diskPoolVirtualBytes = requireInt64(o, "diskPoolVirtualBytes"),
        .diskPoolActualDiskBytes = requireInt64(o, "diskPoolActualDiskBytes"),
        .diskPoolNames = requireStrings(o, "diskPoolNames"),
        .mountedSparseDiskCount = requireInt64(o, "mountedSparseDiskCount"),
        .sparseDiskVirtualBytes = requireInt64(o, "sparseDiskVirtualBytes"),
        .sparseDiskActualBytes = requireInt64(o, "sparseDiskActualBytes"),
        .sparseDiskNames = requireStrings(o, "sparseDiskNames"),
        .mountedRAMDiskCount = requireInt64(o, "mountedRAMDiskCount"),
        .ramDiskTotalBytes = requireInt64(o, "ramDiskTotalBytes"),
        .ramDiskNames = requireStrings(o, "ramDiskNames"),
        .frozenAppCount = requireInt64(o, "frozenAppCount"),
        .frozenPIDs = requireInt32s(o, "frozenPIDs"),
        .reclaimedFromFrozenBytes = requireInt64(o, "reclaimedFromFrozenBytes"),
        .offloadProgress =
            progress ? std::optional(ZelkVitoOffloadLiveProgress::fromJson(*progress)) : std::nullopt,
    };
}

} // namespace zelk
