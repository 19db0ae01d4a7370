#include "ZelkbaseUI/Design/ZelkBrandMarkGeometry.hpp"

namespace zelk::ui::ZelkBrandMarkGeometry {
namespace {

// Three faceted shards: a tall one down the left, two stacked on the right with a gap between
// them, so the mark still reads at 16 points.
constexpr std::array<ZelkMarkPoint, 8> topRight{{
    {33, 6}, {51, 6}, {59, 12}, {59, 25}, {53, 30}, {39, 30}, {33, 24}, {33, 12},
}};
constexpr std::array<ZelkMarkPoint, 8> left{{
    {10, 5}, {24, 5}, {29, 11}, {29, 53}, {24, 59}, {10, 59}, {5, 53}, {5, 11},
}};
constexpr std::array<ZelkMarkPoint, 8> bottomRight{{
    {39, 34}, {53, 34}, {59, 39}, {59, 52}, {51, 58}, {33, 58}, {33, 40}, {35, 36},
}};

} // namespace

std::span<const ZelkMarkPoint> topRightPiece() { return topRight; }
std::span<const ZelkMarkPoint> leftPiece() { return left; }
std::span<const ZelkMarkPoint> bottomRightPiece() { return bottomRight; }

const std::array<std::span<const ZelkMarkPoint>, 3>& allPieces() {
    static const std::array<std::span<const ZelkMarkPoint>, 3> pieces{topRightPiece(), leftPiece(),
                                                                      bottomRightPiece()};
    return pieces;
}

} // namespace zelk::ui::ZelkBrandMarkGeometry
