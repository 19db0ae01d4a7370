#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

// Coding helpers shared by the live-status records. Lists decode strictly: a missing list, or one
// element of the wrong type, fails the document.
namespace zelk::telemetry {

json::Value encodeStrings(const std::vector<std::string>& values);
json::Value encodeInt32s(const std::vector<std::int32_t>& values);
std::vector<std::string> requireStrings(const json::Value& object, std::string_view key);
std::vector<std::int32_t> requireInt32s(const json::Value& object, std::string_view key);

// Optional fields without a value are left out of the object.
template <typename T> void putOptional(json::Value& object, const char* key, const std::optional<T>& value) {
    if (value) {
        object[key] = *value;
    }
}

// The object itself, or DecodeError.
const json::Value& requireDocument(const json::Value& value);

// The freshness rule of everything siblings publish: the timestamp at most `maxAgeSeconds` away
// from `now` in either direction, and the sender still alive.
bool isFresh(Date timestamp, std::int32_t senderPID, Date now, double maxAgeSeconds);

// Sums that a peer's document could push past the 64-bit range stop at its ends.
std::int64_t saturatingAdd(std::int64_t a, std::int64_t b);

// Limits the records apply in withLimits(): a value outside the range becomes the nearer end.
double limited(double value, double low, double high);
double atLeast(double value, double low);
std::int64_t atLeast(std::int64_t value, std::int64_t low);

} // namespace zelk::telemetry
