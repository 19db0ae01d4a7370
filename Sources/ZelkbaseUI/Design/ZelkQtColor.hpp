#pragma once

#include <QColor>

#include "Zelkbase/Appearance/ZelkGlassTokens.hpp"

namespace zelk::ui {

// The engine's plain colour as a Qt colour (sRGB; an opacity above 1 is clamped by QColor).
QColor toQColor(const ZelkRGBA& colour);
ZelkRGBA fromQColor(const QColor& colour);

} // namespace zelk::ui
