#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"

namespace zelk {

// One app's generic live tile: preformatted figures a reader shows without knowing the app's own
// document. One tile stands for one app (its identity is the app's raw value).
struct ZelkLiveActivityTile {
    struct Tone {
        enum Value { neutral, active, success, warning, danger };

        constexpr Tone(Value v) : value(v) {}
        Value value;

        std::string_view rawValue() const;
        static std::optional<Tone> fromRawValue(std::string_view raw);
        static std::span<const Tone> allCases();

        friend bool operator==(Tone, Tone) = default;
    };

    // A present progress is limited to 0...1; without a symbol name the app's own symbol is used.
    ZelkLiveActivityTile(ZelkSuiteApp app, Date timestamp, std::int32_t senderPID, std::string titleEN,
                         std::string titleTR, std::string primaryMetric,
                         std::optional<std::string> secondaryMetric, std::optional<double> progress,
                         std::optional<std::string> symbolName, Tone tone, std::int64_t priority);

    ZelkSuiteApp app;
    Date timestamp;
    std::int32_t senderPID;
    std::string titleEN;
    std::string titleTR;
    std::string primaryMetric;
    std::optional<std::string> secondaryMetric;
    std::optional<double> progress;
    std::string symbolName;
    Tone tone;
    std::int64_t priority;

    std::string_view id() const { return app.rawValue(); }
    bool isFresh(Date now, double maxAgeSeconds) const;

    json::Value toJson() const;
    // Strict; the app and tone must be exact raw values, and progress is stored as found.
    static ZelkLiveActivityTile fromJson(const json::Value& value);

    friend bool operator==(const ZelkLiveActivityTile&, const ZelkLiveActivityTile&) = default;
};

} // namespace zelk
