#pragma once

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// A plain rectangle in screen points (origin and size), the geometry type of window frames.
struct ZelkRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const ZelkRect&, const ZelkRect&) = default;
};

// A window frame as the task app publishes it.
struct ZelkScreenRect {
    // Negative sizes become 0.
    ZelkScreenRect(double x, double y, double width, double height);
    explicit ZelkScreenRect(const ZelkRect& rect);

    double x;
    double y;
    double width;
    double height;

    ZelkRect nsRect() const { return {x, y, width, height}; }

    json::Value toJson() const;
    // All four keys required; values stored as found (no limits).
    static ZelkScreenRect fromJson(const json::Value& value);

    friend bool operator==(const ZelkScreenRect&, const ZelkScreenRect&) = default;
};

} // namespace zelk
