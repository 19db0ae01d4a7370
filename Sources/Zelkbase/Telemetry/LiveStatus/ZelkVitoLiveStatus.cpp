#include "Zelkbase/Telemetry/LiveStatus/ZelkVitoLiveStatus.hpp"

#include <cmath>

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using namespace telemetry;

ZelkVitoOffloadLiveProgress::ZelkVitoOffloadLiveProgress(
    Date timestamp, bool isRunning, bool isCompletedSummary, std::int64_t stepIndex, std::int64_t totalSteps,
    double fractionCompleted, std::string phaseTitleEN, std::string phaseTitleTR, std::string detailEN,
    std::string detailTR, std::int64_t allocatedBytes, std::int64_t targetBytes,
    std::vector<std::string> frozenAppNames, std::string livePressure)
    : timestamp(timestamp), isRunning(isRunning), isCompletedSummary(isCompletedSummary),
      stepIndex(stepIndex), totalSteps(atLeast(totalSteps, std::int64_t{1})),
      fractionCompleted(std::isnan(fractionCompleted) ? 0.0 : limited(fractionCompleted, 0.0, 1.0)),
      phaseTitleEN(std::move(phaseTitleEN)), phaseTitleTR(std::move(phaseTitleTR)),
      detailEN(std::move(detailEN)), detailTR(std::move(detailTR)), allocatedBytes(allocatedBytes),
      targetBytes(targetBytes), frozenAppNames(std::move(frozenAppNames)),
      livePressure(std::move(livePressure)) {}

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
    ZelkVitoOffloadLiveProgress progress(
        requireDate(o, "timestamp"), requireBool(o, "isRunning"), requireBool(o, "isCompletedSummary"),
        requireInt64(o, "stepIndex"), 1, 0, requireString(o, "phaseTitleEN"),
        requireString(o, "phaseTitleTR"), requireString(o, "detailEN"), requireString(o, "detailTR"),
        requireInt64(o, "allocatedBytes"), requireInt64(o, "targetBytes"),
        requireStrings(o, "frozenAppNames"), requireString(o, "livePressure"));
    progress.totalSteps = requireInt64(o, "totalSteps");
    progress.fractionCompleted = requireDouble(o, "fractionCompleted");
    return progress;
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
        requireDate(o, "timestamp"),
        requireInt32(o, "senderPID"),
        requireInt64(o, "physicalTotalBytes"),
        requireInt64(o, "physicalUsedBytes"),
        requireInt64(o, "compressedBytes"),
        requireDouble(o, "usedPercent"),
        requireInt64(o, "swapTotalBytes"),
        requireInt64(o, "swapUsedBytes"),
        requireInt64(o, "swapFileCount"),
        requireBool(o, "swapEncrypted"),
        requireString(o, "pressureLevel"),
        requireInt64(o, "healthScore"),
        requireInt64(o, "activeDiskPoolCount"),
        requireInt64(o, "diskPoolVirtualBytes"),
        requireInt64(o, "diskPoolActualDiskBytes"),
        requireStrings(o, "diskPoolNames"),
        requireInt64(o, "mountedSparseDiskCount"),
        requireInt64(o, "sparseDiskVirtualBytes"),
        requireInt64(o, "sparseDiskActualBytes"),
        requireStrings(o, "sparseDiskNames"),
        requireInt64(o, "mountedRAMDiskCount"),
        requireInt64(o, "ramDiskTotalBytes"),
        requireStrings(o, "ramDiskNames"),
        requireInt64(o, "frozenAppCount"),
        requireInt32s(o, "frozenPIDs"),
        requireInt64(o, "reclaimedFromFrozenBytes"),
        progress ? std::optional(ZelkVitoOffloadLiveProgress::fromJson(*progress)) : std::nullopt,
    };
}

} // namespace zelk
