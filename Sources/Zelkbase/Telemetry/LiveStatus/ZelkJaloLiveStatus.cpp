#include "Zelkbase/Telemetry/LiveStatus/ZelkJaloLiveStatus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using namespace telemetry;

ZelkJaloAudioAppItem::ZelkJaloAudioAppItem(std::string id, std::string bundleID, std::string appName,
                                           bool isPlayingAudio, bool isMuted, double volume, float rmsLevel)
    : id(std::move(id)), bundleID(std::move(bundleID)), appName(std::move(appName)),
      isPlayingAudio(isPlayingAudio), isMuted(isMuted), volume(limited(volume, 0, 2)),
      rmsLevel(rmsLevel < 0 ? 0.0f : rmsLevel) {}

Value ZelkJaloAudioAppItem::toJson() const {
    Value o = Value::object();
    o["id"] = id;
    o["bundleID"] = bundleID;
    o["appName"] = appName;
    o["isPlayingAudio"] = isPlayingAudio;
    o["isMuted"] = isMuted;
    o["volume"] = volume;
    o["rmsLevel"] = static_cast<double>(rmsLevel);
    return o;
}

ZelkJaloAudioAppItem ZelkJaloAudioAppItem::fromJson(const Value& value) {
    const Value& o = requireDocument(value);
    ZelkJaloAudioAppItem item(requireString(o, "id"), requireString(o, "bundleID"),
                              requireString(o, "appName"), requireBool(o, "isPlayingAudio"),
                              requireBool(o, "isMuted"), 0, 0);
    item.volume = requireDouble(o, "volume");
    const double rms = requireDouble(o, "rmsLevel");
    if (!(std::fabs(rms) <= std::numeric_limits<float>::max())) {
        throw DecodeError("\"rmsLevel\" does not fit a 32-bit float");
    }
    item.rmsLevel = static_cast<float>(rms);
    return item;
}

ZelkJaloLiveStatus::ZelkJaloLiveStatus(Date timestamp, std::int32_t senderPID, double masterVolume,
                                       std::string outputDeviceName,
                                       std::vector<ZelkJaloAudioAppItem> channels)
    : timestamp(timestamp), senderPID(senderPID), masterVolume(limited(masterVolume, 0, 1)),
      outputDeviceName(std::move(outputDeviceName)), channels(std::move(channels)) {}

bool ZelkJaloLiveStatus::isFresh(Date now, double maxAgeSeconds) const {
    return telemetry::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

std::int64_t ZelkJaloLiveStatus::activePlayingCount() const {
    return std::count_if(channels.begin(), channels.end(),
                         [](const ZelkJaloAudioAppItem& c) { return c.isPlayingAudio && !c.isMuted; });
}

std::int64_t ZelkJaloLiveStatus::mutedCount() const {
    return std::count_if(channels.begin(), channels.end(),
                         [](const ZelkJaloAudioAppItem& c) { return c.isMuted; });
}

Value ZelkJaloLiveStatus::toJson() const {
    Value o = Value::object();
    o["timestamp"] = encodeDate(timestamp);
    o["senderPID"] = senderPID;
    o["masterVolume"] = masterVolume;
    o["outputDeviceName"] = outputDeviceName;
    Value list = Value::array();
    for (const auto& channel : channels) {
        list.push_back(channel.toJson());
    }
    o["channels"] = std::move(list);
    return o;
}

ZelkJaloLiveStatus ZelkJaloLiveStatus::fromJson(const Value& value) {
    const Value& o = requireDocument(value);
    std::vector<ZelkJaloAudioAppItem> channels;
    for (const auto& channel : requireArray(o, "channels")) {
        channels.push_back(ZelkJaloAudioAppItem::fromJson(channel));
    }
    ZelkJaloLiveStatus status(requireDate(o, "timestamp"), requireInt32(o, "senderPID"), 0,
                              requireString(o, "outputDeviceName"), std::move(channels));
    status.masterVolume = requireDouble(o, "masterVolume");
    return status;
}

} // namespace zelk
