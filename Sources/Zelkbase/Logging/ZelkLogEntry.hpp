#pragma once

#include <string>

#include "Zelkbase/Logging/ZelkLogLevel.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// One line of an app's log file.
struct ZelkLogEntry {
    std::string id;        // upper-case UUID text
    std::string timestamp; // UTC, milliseconds: 2026-01-02T03:04:05.678Z
    ZelkLogLevel level = ZelkLogLevel::info;
    std::string category;
    std::string message; // already redacted
    std::string version;
    std::string build;

    json::Value toJson() const;
    // Strict: all seven keys must be present as text and the level one of the four raw values.
    static ZelkLogEntry fromJson(const json::Value& value);

    friend bool operator==(const ZelkLogEntry&, const ZelkLogEntry&) = default;
};

} // namespace zelk
