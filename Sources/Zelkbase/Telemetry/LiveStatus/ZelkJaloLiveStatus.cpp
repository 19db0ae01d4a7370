#include "Zelkbase/Telemetry/LiveStatus/ZelkJaloLiveStatus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using namespace telemetry;

ZelkJaloAudioAppItem ZelkJaloAudioAppItem::withLimits() const {
    ZelkJaloAudioAppItem item = *this;
    item.volume = limited(volume, 0, 2);
    item.rmsLevel = rmsLevel < 0 ? 0.0f : rmsLevel;
    return item;
}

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
    ZelkJaloAudioAppItem item{
        .id = requireString(o, "id"),
        .bundleID = requireString(o, "bundleID"),
        .appName = requireString(o, "appName"),
        .isPlayingAudio = requireBool(o, "isPlayingAudio"),
        .isMuted = requireBool(o, "isMuted"),
        .volume = requireDouble(o, "volume"),
    };
    const double rms = requireDouble(o, "rmsLevel");
    if (!(std::fabs(rms) <= std::numeric_limits<float>::max())) {
        throw DecodeError("\"rmsLevel\" does not fit a 32-bit float");
    }
    item.rmsLevel = static_cast<float>(rms);
    return item;
}

ZelkJaloLiveStatus ZelkJaloLiveStatus::withLimits() const {
    ZelkJaloLiveStatus status = *this;
    status.masterVolume = limited(masterVolume, 0, 1);
    for (auto& channel : status.channels) {
        channel = channel.withLimits();
    }
    return status;
}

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
    return ZelkJaloLiveStatus{
        .timestamp = requireDate(o, "timestamp"),
        .senderPID = requireInt32(o, "senderPID"),
        .masterVolume = requireDouble(o, "masterVolume"),
        .outputDeviceName = requireString(o, "outputDeviceName"),
        .channels = std::move(channels),
    };
}

} // namespace zelk
