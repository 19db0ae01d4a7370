#pragma once

#include <compare>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Base/SystemLog.hpp"

namespace zelk {

// Log levels in severity order; filtering keeps a level and everything above it.
struct ZelkLogLevel {
    enum Value { debug, info, warn, error };

    constexpr ZelkLogLevel(Value v) : value(v) {}
    Value value;

    std::string_view rawValue() const;
    static std::optional<ZelkLogLevel> fromRawValue(std::string_view raw);
    static std::span<const ZelkLogLevel> allCases();

    // The raw value in upper case ("WARN").
    std::string label() const;
    // The system-log type the level is mirrored with; warnings count as errors there.
    platform::SystemLogLevel systemLogLevel() const;

    json::Value toJson() const;
    static ZelkLogLevel fromJson(const json::Value& value);

    friend bool operator==(ZelkLogLevel, ZelkLogLevel) = default;
    friend auto operator<=>(ZelkLogLevel a, ZelkLogLevel b) { return a.value <=> b.value; }
};

} // namespace zelk

template <> struct std::hash<zelk::ZelkLogLevel> {
    std::size_t operator()(zelk::ZelkLogLevel level) const noexcept {
        return std::hash<int>{}(static_cast<int>(level.value));
    }
};
