#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandKind.hpp"

namespace zelk {

// One command as it travels in a command file. The timestamp is written with whole seconds, so a
// fraction does not survive the trip.
struct ZelkSuiteCommandEnvelope {
    crypto::Uuid id;
    Date timestamp;
    ZelkSuiteApp sourceApp;
    ZelkSuiteApp targetApp;
    ZelkSuiteCommandKind kind;
    std::optional<std::int32_t> targetPID;
    std::optional<std::string> targetName;
    std::optional<std::string> payload;

    // Keys in declaration order; absent optionals are left out.
    json::Value toJson() const;
    // Strict for the first five keys; the optional ones may be missing or null.
    static ZelkSuiteCommandEnvelope fromJson(const json::Value& value);

    friend bool operator==(const ZelkSuiteCommandEnvelope&, const ZelkSuiteCommandEnvelope&) = default;
};

} // namespace zelk
