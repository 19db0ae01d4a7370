#pragma once

#include <array>
#include <span>
#include <vector>

namespace zelk::ui {

struct ZelkMarkPoint {
    double x = 0;
    double y = 0;
};

// The suite mark's artwork: three closed eight-point polygons in a 64 × 64 box (origin top left,
// y growing downward), drawn in the order of allPieces.
namespace ZelkBrandMarkGeometry {

inline constexpr double viewBoxSize = 64;

std::span<const ZelkMarkPoint> topRightPiece();
std::span<const ZelkMarkPoint> leftPiece();
std::span<const ZelkMarkPoint> bottomRightPiece();
// topRightPiece, leftPiece, bottomRightPiece.
const std::array<std::span<const ZelkMarkPoint>, 3>& allPieces();

} // namespace ZelkBrandMarkGeometry

} // namespace zelk::ui
