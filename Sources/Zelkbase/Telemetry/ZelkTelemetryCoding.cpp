#include "Zelkbase/Telemetry/ZelkTelemetryCoding.hpp"

#include <cmath>
#include <limits>

#include "Zelkbase/Telemetry/ZelkSuiteTelemetryBus.hpp"

namespace zelk::telemetry {

json::Value encodeStrings(const std::vector<std::string>& values) {
    json::Value array = json::Value::array();
    for (const auto& value : values) {
        array.push_back(value);
    }
    return array;
}

json::Value encodeInt32s(const std::vector<std::int32_t>& values) {
    json::Value array = json::Value::array();
    for (const auto value : values) {
        array.push_back(value);
    }
    return array;
}

std::vector<std::string> requireStrings(const json::Value& object, std::string_view key) {
    std::vector<std::string> out;
    for (const auto& element : json::requireArray(object, key)) {
        out.push_back(json::asString(element, key));
    }
    return out;
}

std::vector<std::int32_t> requireInt32s(const json::Value& object, std::string_view key) {
    std::vector<std::int32_t> out;
    for (const auto& element : json::requireArray(object, key)) {
        const std::int64_t value = json::asInt64(element, key);
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            throw json::DecodeError("value out of range in \"" + std::string(key) + "\"");
        }
        out.push_back(static_cast<std::int32_t>(value));
    }
    return out;
}

const json::Value& requireDocument(const json::Value& value) {
    if (!value.is_object()) {
        throw json::DecodeError("a live-status document must be a JSON object");
    }
    return value;
}

bool isFresh(Date timestamp, std::int32_t senderPID, Date now, double maxAgeSeconds) {
    const double age = std::fabs(secondsBetween(timestamp, now));
    if (!(age <= maxAgeSeconds)) {
        return false;
    }
    return ZelkSuiteTelemetryBus::isPIDAlive(senderPID);
}

std::int64_t saturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

double limited(double value, double low, double high) {
    if (value < low) {
        return low;
    }
    return value > high ? high : value;
}

double atLeast(double value, double low) {
    return value < low ? low : value;
}

std::int64_t atLeast(std::int64_t value, std::int64_t low) {
    return value < low ? low : value;
}

} // namespace zelk::telemetry
