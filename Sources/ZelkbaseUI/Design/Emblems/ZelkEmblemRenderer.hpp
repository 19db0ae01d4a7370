#pragma once

#include <QByteArray>
#include <QImage>

#include "Zelkbase/Identity/ZelkAppIdentity.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemTone.hpp"

class QPainter;

namespace zelk {

// A rendered emblem: a square premultiplied ARGB bitmap whose device pixel ratio maps it onto
// `pointSize` points. A template image is meant to be tinted by its viewer (only its alpha counts).
struct ZelkEmblemImage {
    QImage image;
    double pointSize = 0;
    bool isTemplate = false;

    bool isNull() const { return image.isNull(); }
};

// Draws the family's emblems and keeps the rendered images in one process-wide cache of 256
// entries, keyed by identity, pixel size and template flag. Safe to call from any thread.
namespace ZelkEmblemRenderer {

// Draws the identity's artwork with a painter whose transform already maps the 100-unit canvas.
// Answers whether a routine drew it (true for every identity).
bool drawFlatEmblem(ZelkAppIdentity identity, QPainter& painter, const ZelkEmblemTone& tone);

// The emblem in white glass, rendered at most once per cache key. A point size or scale that is
// not finite, or a bitmap too large to allocate, gives a null image.
ZelkEmblemImage image(ZelkAppIdentity identity, double pointSize, double scale, bool asTemplate);

// PNG bytes of a pixelSize × pixelSize white-glass rendering, not cached; empty when the size is
// below 1 or too large.
QByteArray pngData(ZelkAppIdentity identity, int pixelSize);

} // namespace ZelkEmblemRenderer

} // namespace zelk
