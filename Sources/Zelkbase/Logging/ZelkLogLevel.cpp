#include "Zelkbase/Logging/ZelkLogLevel.hpp"

#include <array>

#include "ZelkPlatform/Base/EnumTable.hpp"

namespace zelk {
namespace {

constexpr auto kTable = platform::EnumTable<ZelkLogLevel, 4>({"debug", "info", "warn", "error"});

} // namespace

std::string_view ZelkLogLevel::rawValue() const {
    return kTable.rawValue(*this);
}

std::optional<ZelkLogLevel> ZelkLogLevel::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const ZelkLogLevel> ZelkLogLevel::allCases() {
    return kTable.allCases();
}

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

json::Value ZelkLogLevel::toJson() const {
    return kTable.toJson(*this);
}

ZelkLogLevel ZelkLogLevel::fromJson(const json::Value& value) {
    return kTable.fromJson(value, "log level");
}

} // namespace zelk
