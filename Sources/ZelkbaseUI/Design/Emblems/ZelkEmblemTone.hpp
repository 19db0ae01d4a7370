#pragma once

#include <QColor>

#include "ZelkbaseUI/Design/Emblems/ZelkFlatPaint.hpp"

namespace zelk {

// The two colours an emblem is drawn in and whether it is white glass, where cut-out roles
// become real see-through holes instead of a pale fill.
struct ZelkEmblemTone {
    QColor primaryColor;
    QColor accentColor;
    bool isWhiteGlass = false;

    // White at 0.98 and 0.72; the tone every rendered image uses.
    static const ZelkEmblemTone& whiteGlass();
    static ZelkEmblemTone flatLight(const QColor& primary, const QColor& accent);

    ZelkFlatPaint primary() const;
    ZelkFlatPaint accent() const;
    ZelkFlatPaint mid() const;
    ZelkFlatPaint soft() const;
    ZelkFlatPaint stroke() const;
    ZelkFlatPaint onPrimaryAccent() const;
    ZelkFlatPaint cutout(double alpha) const;
    ZelkFlatPaint primaryAlpha(double alpha) const;
    ZelkFlatPaint accentAlpha(double alpha) const;
};

} // namespace zelk
