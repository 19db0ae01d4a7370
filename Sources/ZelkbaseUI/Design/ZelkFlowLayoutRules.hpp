#pragma once

#include <vector>

namespace zelk::ui {

struct ZelkFlowSize {
    double width = 0;
    double height = 0;
    friend constexpr bool operator==(const ZelkFlowSize&, const ZelkFlowSize&) = default;
};

struct ZelkFlowPoint {
    double x = 0;
    double y = 0;
    friend constexpr bool operator==(const ZelkFlowPoint&, const ZelkFlowPoint&) = default;
};

struct ZelkFlowRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// Places items left to right in lines that wrap when full. Plain geometry, so the item that QML
// uses and the tests share one rule. Sizes are the items' ideal sizes, in order.
namespace ZelkFlowLayoutRules {

// The size the layout asks for. `availableWidth` may be +infinity (no width proposed): then no line
// ever wraps and the width is the widest line's; otherwise the width is the available width.
// Wraps as soon as an item would pass the available width.
ZelkFlowSize measure(const std::vector<ZelkFlowSize>& items, double availableWidth, double spacing,
                     double lineSpacing);

// The top-left corner of every item inside `bounds`. Items of a line share their top edge; an item
// may overflow the right edge by half a point before it wraps, and the first item of a line never
// wraps.
std::vector<ZelkFlowPoint> place(const std::vector<ZelkFlowSize>& items, ZelkFlowRect bounds, double spacing,
                                 double lineSpacing);

} // namespace ZelkFlowLayoutRules

} // namespace zelk::ui
