#include "Zelkbase/Logging/ZelkLogLevel.hpp"

#include <array>

namespace zelk {
namespace {

constexpr std::array<ZelkLogLevel, 4> kAllCases = {ZelkLogLevel::debug, ZelkLogLevel::info, ZelkLogLevel::warn,
                                                   ZelkLogLevel::error};
constexpr std::array<std::string_view, 4> kRawValues = {"debug", "info", "warn", "error"};

} // namespace

std::string_view ZelkLogLevel::rawValue() const { return kRawValues[static_cast<std::size_t>(value)]; }

std::optional<ZelkLogLevel> ZelkLogLevel::fromRawValue(std::string_view raw) {
    for (ZelkLogLevel level : kAllCases) {
        if (level.rawValue() == raw) {
            return level;
        }
    }
    return std::nullopt;
}

std::span<const ZelkLogLevel> ZelkLogLevel::allCases() { return kAllCases; }

std::string ZelkLogLevel::label() const {
    std::string text(rawValue());
    for (char& c : text) {
        c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

platform::SystemLogLevel ZelkLogLevel::systemLogLevel() const {
    switch (value) {
    case debug:
        return platform::SystemLogLevel::debug;
    case info:
        return platform::SystemLogLevel::info;
    case warn:
    case error:
        return platform::SystemLogLevel::error;
    }
    return platform::SystemLogLevel::error;
}

json::Value ZelkLogLevel::toJson() const { return json::Value(std::string(rawValue())); }

ZelkLogLevel ZelkLogLevel::fromJson(const json::Value& value) {
    const std::string raw = json::asString(value, "level");
    if (auto level = fromRawValue(raw)) {
        return *level;
    }
    throw json::DecodeError("unknown log level \"" + raw + "\"");
}

} // namespace zelk
