#pragma once

#include <utility>

#include <QImage>
#include <QPainter>

namespace zelk::ui {

// Paints into a picture that is kept after painting (a cached symbol, an emblem, a surface).
// A painter leaves its paint engine, with the engine's scan-line and outline buffers, attached to
// the image it painted for as long as that image lives: about 3.6 KB on a 32-pixel symbol, more
// on a window-wide surface. Painting through a second image over the same pixels lets the engine
// go with that second image, and the picture keeps only its pixels.
template <typename Draw>
void paintKept(QImage& image, Draw&& draw) {
    if (image.isNull()) {
        return;
    }
    QImage view(image.bits(), image.width(), image.height(), image.bytesPerLine(), image.format());
    view.setDevicePixelRatio(image.devicePixelRatio());
    QPainter painter(&view);
    std::forward<Draw>(draw)(painter);
}

} // namespace zelk::ui
