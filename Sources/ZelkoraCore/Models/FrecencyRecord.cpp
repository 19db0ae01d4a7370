#include "ZelkoraCore/Models/FrecencyRecord.hpp"

#include <cmath>

#include "ZelkoraCore/Models/HashCombine.hpp"

namespace zelkora {
namespace {

double ageFactor(double hours) {
    // A last use in the future (clock changes, synced files) counts as fresh, and so does an
    // age that is not a number.
    if (!(hours >= 4)) {
        return 4.0;
    }
    if (hours < 24) {
        return 2.5;
    }
    if (hours < 168) {
        return 1.5;
    }
    if (hours < 720) {
        return 0.85;
    }
    return 0.4;
}

} // namespace

double FrecencyRecord::score(zelk::Date now) const {
    if (count < 1) {
        return 0;
    }
    const double hours = zelk::secondsBetween(lastUsedAt, now) / 3600.0;
    return std::log2(static_cast<double>(count) + 1.0) * ageFactor(hours);
}

zelk::json::Value FrecencyRecord::toJson() const {
    zelk::json::Value value = zelk::json::Value::object();
    value["count"] = count;
    value["lastUsedAt"] = zelk::json::encodeDate(lastUsedAt);
    return value;
}

FrecencyRecord FrecencyRecord::fromJson(const zelk::json::Value& value) {
    return {zelk::json::requireInt64(value, "count"), zelk::json::requireDate(value, "lastUsedAt")};
}

} // namespace zelkora

std::size_t std::hash<zelkora::FrecencyRecord>::operator()(const zelkora::FrecencyRecord& record) const noexcept {
    std::size_t seed = 0;
    zelkora::hashCombine(seed, record.count);
    zelkora::hashCombine(seed, record.lastUsedAt.time_since_epoch().count());
    return seed;
}
