#pragma once

#include <cstddef>
#include <cstdint>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelkora {

// How often and how recently one item was chosen.
struct FrecencyRecord {
    std::int64_t count = 0;
    zelk::Date lastUsedAt;

    // log2(count + 1) times an age factor; 0 below one use.
    double score(zelk::Date now) const;

    zelk::json::Value toJson() const;
    static FrecencyRecord fromJson(const zelk::json::Value& value);

    friend bool operator==(const FrecencyRecord&, const FrecencyRecord&) = default;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::FrecencyRecord> {
    std::size_t operator()(const zelkora::FrecencyRecord& record) const noexcept;
};
