#include "ZelkbaseUI/Design/Emblems/ZelkEmblemTone.hpp"

#include <algorithm>

namespace zelk {
namespace {

// The alpha is replaced, not multiplied, so a role reads the same whatever the colour's own alpha.
QColor withAlpha(const QColor& color, double alpha) {
    QColor copy = color;
    copy.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return copy;
}

// The pale blue-grey that stands for a hole in a flat tone.
const QColor& flatHoleColor() {
    static const QColor hole = QColor::fromRgbF(238.0f / 255.0f, 241.0f / 255.0f, 247.0f / 255.0f);
    return hole;
}

} // namespace

const ZelkEmblemTone& ZelkEmblemTone::whiteGlass() {
    static const ZelkEmblemTone tone{QColor::fromRgbF(1, 1, 1, 0.98f), QColor::fromRgbF(1, 1, 1, 0.72f),
                                     true};
    return tone;
}

ZelkEmblemTone ZelkEmblemTone::flatLight(const QColor& primary, const QColor& accent) {
    return {primary, accent, false};
}

ZelkFlatPaint ZelkEmblemTone::primary() const {
    return ZelkFlatPaint::makeColor(primaryColor);
}
ZelkFlatPaint ZelkEmblemTone::accent() const {
    return ZelkFlatPaint::makeColor(accentColor);
}
ZelkFlatPaint ZelkEmblemTone::mid() const {
    return primaryAlpha(0.46);
}
ZelkFlatPaint ZelkEmblemTone::soft() const {
    return primaryAlpha(isWhiteGlass ? 0.16 : 0.11);
}
ZelkFlatPaint ZelkEmblemTone::stroke() const {
    return primaryAlpha(isWhiteGlass ? 0.42 : 0.28);
}

ZelkFlatPaint ZelkEmblemTone::onPrimaryAccent() const {
    return isWhiteGlass ? ZelkFlatPaint::makeCutout(0.86) : accent();
}

ZelkFlatPaint ZelkEmblemTone::cutout(double alpha) const {
    if (isWhiteGlass) {
        return ZelkFlatPaint::makeCutout(std::min(std::max(alpha * 1.15, 0.55), 1.0));
    }
    return ZelkFlatPaint::makeColor(withAlpha(flatHoleColor(), alpha));
}

ZelkFlatPaint ZelkEmblemTone::primaryAlpha(double alpha) const {
    return ZelkFlatPaint::makeColor(withAlpha(primaryColor, alpha));
}

ZelkFlatPaint ZelkEmblemTone::accentAlpha(double alpha) const {
    return ZelkFlatPaint::makeColor(withAlpha(accentColor, alpha));
}

} // namespace zelk
