#include "Zelkbase/Vision/ZelkImageFeaturePrint.hpp"

#include <bit>

namespace zelk {

std::optional<int> ZelkImageFeaturePrint::distance(const ZelkImageFeaturePrint& other) const {
    if (data.size() != other.data.size()) {
        return std::nullopt;
    }
    int bits = 0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        bits += std::popcount(static_cast<unsigned>(data[i] ^ other.data[i]));
    }
    return bits;
}

} // namespace zelk
