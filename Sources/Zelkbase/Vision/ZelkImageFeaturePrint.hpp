#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace zelk {

// A compact fingerprint of an image's look (a 64-bit perceptual hash): similar images give
// prints a small distance apart, whatever their size or compression.
struct ZelkImageFeaturePrint {
    std::vector<std::uint8_t> data;

    // The number of differing bits; nullopt for prints of different lengths.
    std::optional<int> distance(const ZelkImageFeaturePrint& other) const;

    friend bool operator==(const ZelkImageFeaturePrint&, const ZelkImageFeaturePrint&) = default;
};

} // namespace zelk
