#include "ZelkbaseUI/Design/ZelkShapeShadow.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>

#include "ZelkbaseUI/Design/ZelkContinuousCorners.hpp"

namespace zelk::ui {
namespace {

// Sliding-window box blur of one line of alpha values.
void boxLine(std::vector<int>& line, int radius, std::vector<int>& scratch) {
    const int n = static_cast<int>(line.size());
    scratch.assign(line.size(), 0);
    long sum = 0;
    const int window = 2 * radius + 1;
    for (int i = -radius; i <= radius; ++i) {
        sum += (i >= 0 && i < n) ? line[static_cast<std::size_t>(i)] : 0;
    }
    for (int i = 0; i < n; ++i) {
        scratch[static_cast<std::size_t>(i)] = static_cast<int>(sum / window);
        const int out = i - radius;
        const int in = i + radius + 1;
        sum -= (out >= 0) ? line[static_cast<std::size_t>(out)] : 0;
        sum += (in < n) ? line[static_cast<std::size_t>(in)] : 0;
    }
    line.swap(scratch);
}

} // namespace

ZelkShapeShadow::ZelkShapeShadow(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    setAcceptedMouseButtons(Qt::NoButton);
}

double ZelkShapeShadow::extent() const {
    return std::ceil(blurRadius_ * 1.5 + std::max(std::abs(offsetX_), std::abs(offsetY_)));
}

void ZelkShapeShadow::blurAlpha(QImage& image, double sigma) {
    if (sigma <= 0 || image.isNull()) {
        return;
    }
    // Three box passes of this width approximate a Gaussian of the given sigma.
    const int radius = std::max(1, static_cast<int>(std::lround(sigma * 0.94)));
    const int w = image.width();
    const int h = image.height();
    std::vector<int> alpha(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            alpha[static_cast<std::size_t>(y * w + x)] = qAlpha(row[x]);
        }
    }
    std::vector<int> line;
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y) {
            line.assign(alpha.begin() + y * w, alpha.begin() + (y + 1) * w);
            boxLine(line, radius, scratch);
            std::copy(line.begin(), line.end(), alpha.begin() + y * w);
        }
        line.resize(static_cast<std::size_t>(h));
        for (int x = 0; x < w; ++x) {
            for (int y = 0; y < h; ++y) {
                line[static_cast<std::size_t>(y)] = alpha[static_cast<std::size_t>(y * w + x)];
            }
            boxLine(line, radius, scratch);
            for (int y = 0; y < h; ++y) {
                alpha[static_cast<std::size_t>(y * w + x)] = line[static_cast<std::size_t>(y)];
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            row[x] = qRgba(0, 0, 0, alpha[static_cast<std::size_t>(y * w + x)]);
        }
    }
}

void ZelkShapeShadow::paint(QPainter* painter) {
    const int w = static_cast<int>(std::ceil(width()));
    const int h = static_cast<int>(std::ceil(height()));
    if (w <= 0 || h <= 0 || color_.alpha() == 0) {
        return;
    }
    const double e = extent();
    const QRectF shape = QRectF(e, e, width() - 2 * e, height() - 2 * e).translated(offsetX_, offsetY_);
    if (shape.isEmpty()) {
        return;
    }
    QImage mask(w, h, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing, true);
        const double radius = capsule_ ? ZelkContinuousCorners::capsuleRadius(shape) : cornerRadius_;
        maskPainter.fillPath(ZelkContinuousCorners::roundedRect(shape, radius), Qt::black);
    }
    blurAlpha(mask, blurRadius_ / 2);
    // Tint the blurred alpha with the shadow's colour and opacity.
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter tint(&tinted);
        tint.drawImage(0, 0, mask);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), color_);
    }
    painter->drawImage(QPointF(0, 0), tinted);
}

void ZelkShapeShadow::changed() {
    update();
    emit appearanceChanged();
}

void ZelkShapeShadow::setColor(const QColor& colour) {
    if (colour != color_) {
        color_ = colour;
        changed();
    }
}

void ZelkShapeShadow::setBlurRadius(double radius) {
    if (radius != blurRadius_) {
        blurRadius_ = std::max(radius, 0.0);
        changed();
    }
}

void ZelkShapeShadow::setOffsetX(double offset) {
    if (offset != offsetX_) {
        offsetX_ = offset;
        changed();
    }
}

void ZelkShapeShadow::setOffsetY(double offset) {
    if (offset != offsetY_) {
        offsetY_ = offset;
        changed();
    }
}

void ZelkShapeShadow::setCornerRadius(double radius) {
    if (radius != cornerRadius_) {
        cornerRadius_ = radius;
        changed();
    }
}

void ZelkShapeShadow::setCapsule(bool capsule) {
    if (capsule != capsule_) {
        capsule_ = capsule;
        changed();
    }
}

} // namespace zelk::ui
