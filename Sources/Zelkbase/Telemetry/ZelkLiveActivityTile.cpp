#include "Zelkbase/Telemetry/ZelkLiveActivityTile.hpp"

#include <array>

#include "ZelkPlatform/Base/EnumTable.hpp"
#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

namespace zelk {

using namespace json;
using Tone = ZelkLiveActivityTile::Tone;

namespace {

constexpr auto kToneTable =
    platform::EnumTable<Tone, 5>({"neutral", "active", "success", "warning", "danger"});

} // namespace

std::string_view Tone::rawValue() const {
    return kToneTable.rawValue(*this);
}

std::optional<Tone> Tone::fromRawValue(std::string_view raw) {
    return kToneTable.fromRawValue(raw);
}

std::span<const Tone> Tone::allCases() {
    return kToneTable.allCases();
}

ZelkLiveActivityTile::ZelkLiveActivityTile(
    ZelkSuiteApp app, Date timestamp, std::int32_t senderPID, std::string titleEN, std::string titleTR,
    std::string primaryMetric, std::optional<std::string> secondaryMetric, std::optional<double> progress,
    std::optional<std::string> symbolName, Tone tone, std::int64_t priority)
    : app(app), timestamp(timestamp), senderPID(senderPID), titleEN(std::move(titleEN)),
      titleTR(std::move(titleTR)), primaryMetric(std::move(primaryMetric)),
      secondaryMetric(std::move(secondaryMetric)),
      progress(progress ? std::optional(telemetry::limited(*progress, 0, 1)) : std::nullopt),
      symbolName(symbolName ? std::move(*symbolName) : std::string(app.symbolName())), tone(tone),
      priority(priority) {}

bool ZelkLiveActivityTile::isFresh(Date now, double maxAgeSeconds) const {
    return telemetry::isFresh(timestamp, senderPID, now, maxAgeSeconds);
}

Value ZelkLiveActivityTile::toJson() const {
    Value o = Value::object();
    o["app"] = app.toJson();
    o["timestamp"] = encodeDate(timestamp);
    o["senderPID"] = senderPID;
    o["titleEN"] = titleEN;
    o["titleTR"] = titleTR;
    o["primaryMetric"] = primaryMetric;
    telemetry::putOptional(o, "secondaryMetric", secondaryMetric);
    telemetry::putOptional(o, "progress", progress);
    o["symbolName"] = symbolName;
    o["tone"] = std::string(tone.rawValue());
    o["priority"] = priority;
    return o;
}

ZelkLiveActivityTile ZelkLiveActivityTile::fromJson(const Value& value) {
    const Value& o = telemetry::requireDocument(value);
    const auto app = ZelkSuiteApp::fromJson(Value(requireString(o, "app")));
    const std::string toneText = requireString(o, "tone");
    const auto tone = Tone::fromRawValue(toneText);
    if (!tone) {
        throw DecodeError("unknown tone \"" + toneText + "\"");
    }
    ZelkLiveActivityTile tile(
        app, requireDate(o, "timestamp"), requireInt32(o, "senderPID"), requireString(o, "titleEN"),
        requireString(o, "titleTR"), requireString(o, "primaryMetric"), optionalString(o, "secondaryMetric"),
        std::nullopt, requireString(o, "symbolName"), *tone, requireInt64(o, "priority"));
    tile.progress = optionalDouble(o, "progress");
    return tile;
}

} // namespace zelk
