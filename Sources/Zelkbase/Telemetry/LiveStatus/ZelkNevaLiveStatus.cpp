#include "Zelkbase/Telemetry/LiveStatus/ZelkNevaLiveStatus.hpp"

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using namespace telemetry;

ZelkNevaLiveStatus ZelkNevaLiveStatus::withLimits() const {
    ZelkNevaLiveStatus status = *this;
    status.elapsedSeconds = atLeast(elapsedSeconds, 0.0);
    status.durationSeconds = atLeast(durationSeconds, 0.0);
    status.volume = limited(volume, 0, 1);
    return status;
}

bool ZelkNevaLiveStatus::isFresh(Date now, double maxAgeSeconds) const {
    return telemetry::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

double ZelkNevaLiveStatus::progress() const {
    if (!(durationSeconds > 0)) {
        return 0;
    }
    const double fraction = elapsedSeconds / durationSeconds;
    return fraction != fraction ? 0 : limited(fraction, 0, 1);
}

Value ZelkNevaLiveStatus::toJson() const {
    Value o = Value::object();
    o["timestamp"] = encodeDate(timestamp);
    o["senderPID"] = senderPID;
    o["title"] = title;
    o["artist"] = artist;
    o["album"] = album;
    o["qualityBadge"] = qualityBadge;
    o["isPlaying"] = isPlaying;
    o["elapsedSeconds"] = elapsedSeconds;
    o["durationSeconds"] = durationSeconds;
    o["volume"] = volume;
    return o;
}

ZelkNevaLiveStatus ZelkNevaLiveStatus::fromJson(const Value& value) {
    const Value& o = requireDocument(value);
    return ZelkNevaLiveStatus{
        .timestamp = requireDate(o, "timestamp"),
        .senderPID = requireInt32(o, "senderPID"),
        .title = requireString(o, "title"),
        .artist = requireString(o, "artist"),
        .album = requireString(o, "album"),
        .qualityBadge = requireString(o, "qualityBadge"),
        .isPlaying = requireBool(o, "isPlaying"),
        .elapsedSeconds = requireDouble(o, "elapsedSeconds"),
        .durationSeconds = requireDouble(o, "durationSeconds"),
        .volume = requireDouble(o, "volume"),
    };
}

} // namespace zelk
