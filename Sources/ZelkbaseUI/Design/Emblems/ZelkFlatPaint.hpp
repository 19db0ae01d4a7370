#pragma once

#include <QColor>

namespace zelk {

// How one emblem shape is painted: with a colour, or by erasing the given fraction of what lies
// underneath it.
struct ZelkFlatPaint {
    enum Kind { color, cutout };

    static ZelkFlatPaint makeColor(const QColor& value) { return {color, value, 0}; }
    static ZelkFlatPaint makeCutout(double alpha) { return {cutout, QColor(), alpha}; }

    Kind kind = color;
    QColor colorValue;
    double cutoutAlpha = 0;

    friend bool operator==(const ZelkFlatPaint&, const ZelkFlatPaint&) = default;
};

} // namespace zelk
