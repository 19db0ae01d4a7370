#include "ZelkbaseUI/Design/ZelkQtColor.hpp"

#include <algorithm>

namespace zelk::ui {
namespace {

float unit(double component) { return static_cast<float>(std::clamp(component, 0.0, 1.0)); }

} // namespace

QColor toQColor(const ZelkRGBA& colour) {
    return QColor::fromRgbF(unit(colour.red), unit(colour.green), unit(colour.blue), unit(colour.alpha));
}

ZelkRGBA fromQColor(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return {rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

} // namespace zelk::ui
