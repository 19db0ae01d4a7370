#include "Zelkbase/Telemetry/LiveStatus/ZelkNevaLiveStatus.hpp"

#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using namespace telemetry;

ZelkNevaLiveStatus::ZelkNevaLiveStatus(Date timestamp, std::int32_t senderPID, std::string title,
                                       std::string artist, std::string album, std::string qualityBadge,
                                       bool isPlaying, double elapsedSeconds, double durationSeconds,
                                       double volume)
    : timestamp(timestamp), senderPID(senderPID), title(std::move(title)), artist(std::move(artist)),
      album(std::move(album)), qualityBadge(std::move(qualityBadge)), isPlaying(isPlaying),
      elapsedSeconds(atLeast(elapsedSeconds, 0.0)), durationSeconds(atLeast(durationSeconds, 0.0)),
      volume(limited(volume, 0, 1)) {}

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
    ZelkNevaLiveStatus status(requireDate(o, "timestamp"), requireInt32(o, "senderPID"),
                              requireString(o, "title"), requireString(o, "artist"),
                              requireString(o, "album"), requireString(o, "qualityBadge"),
                              requireBool(o, "isPlaying"), 0, 0, 0);
    status.elapsedSeconds = requireDouble(o, "elapsedSeconds");
    status.durationSeconds = requireDouble(o, "durationSeconds");
    status.volume = requireDouble(o, "volume");
    return status;
}

} // namespace zelk
