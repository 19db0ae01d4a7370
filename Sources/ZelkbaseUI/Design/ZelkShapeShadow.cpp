#include "ZelkbaseUI/Design/ZelkShapeShadow.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>

#include "ZelkbaseUI/Design/ZelkContinuousCorners.hpp"
#include "ZelkbaseUI/Design/ZelkKeptImagePainter.hpp"
#include "ZelkbaseUI/Design/ZelkRasterItem.hpp"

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

// The width of each of the three box passes that approximate a Gaussian of `sigma`.
int boxRadius(double sigma) { return std::max(1, static_cast<int>(std::lround(sigma * 0.94))); }

} // namespace

ZelkShapeShadow::ZelkShapeShadow(QQuickItem* parent) : QQuickItem(parent) {
    setFlag(ItemHasContents, true);
    setAcceptedMouseButtons(Qt::NoButton);
}

double ZelkShapeShadow::extent() const {
    return std::ceil(blurRadius_ * 1.5 + std::max(std::abs(offsetX_), std::abs(offsetY_)));
}

void ZelkShapeShadow::blurAlpha(QImage& image, double sigma) {
    if (sigma <= 0 || image.isNull()) {
        return;
    }
    const int radius = boxRadius(sigma);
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

QRectF ZelkShapeShadow::shapeIn(double width, double height) const {
    const double e = extent();
    return QRectF(e, e, width - 2 * e, height - 2 * e).translated(offsetX_, offsetY_);
}

double ZelkShapeShadow::radiusFor(const QRectF& shape) const {
    return capsule_ ? ZelkContinuousCorners::capsuleRadius(shape) : cornerRadius_;
}

QImage ZelkShapeShadow::render(const QSize& size, const QRectF& shape, double radius) const {
    QImage mask(size, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing, true);
        maskPainter.fillPath(ZelkContinuousCorners::roundedRect(shape, radius), Qt::black);
    }
    blurAlpha(mask, blurRadius_ / 2);
    // Tint the blurred alpha with the shadow's colour and opacity.
    QImage tinted(mask.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    paintKept(tinted, [&](QPainter& tint) {
        tint.drawImage(0, 0, mask);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(tinted.rect(), color_);
    });
    return tinted;
}

QImage ZelkShapeShadow::fullPicture() const {
    const int w = static_cast<int>(std::ceil(width()));
    const int h = static_cast<int>(std::ceil(height()));
    const QRectF shape = shapeIn(width(), height());
    if (w <= 0 || h <= 0 || color_.alpha() == 0 || shape.isEmpty()) {
        return {};
    }
    // Blurred at the size rounded up, shown at the size rounded to the nearest pixel (as a
    // painted item shows its picture).
    return render(QSize(w, h), shape, radiusFor(shape)).copy(0, 0, qRound(width()), qRound(height()));
}

ZelkShapeShadow::Slices ZelkShapeShadow::slices(int length, double start, double end, double reach,
                                                int blurReach) {
    const Slices whole{length, length, 0};
    if (length <= 0 || !(end > start) || !std::isfinite(start) || !std::isfinite(end) || !std::isfinite(reach)) {
        return whole;
    }
    // Lines across the shape alike in the mask: clear of both corners, with a pixel to spare
    // for the antialiased ends of the curves.
    const long firstClean = std::lround(std::ceil(start + reach)) + 1;
    const long lastClean = std::lround(std::floor(end - reach)) - 2;
    // After the blur, a line is alike only where every line it gathers from is.
    const long head = firstClean + blurReach;
    const long tailStart = lastClean + 1 - blurReach;
    if (head < 0 || tailStart > length || tailStart - head < 2) {
        return whole;
    }
    return {length, static_cast<int>(head), static_cast<int>(length - tailStart)};
}

QImage ZelkShapeShadow::slicedPicture(Slices& across, Slices& down) const {
    const int w = static_cast<int>(std::ceil(width()));
    const int h = static_cast<int>(std::ceil(height()));
    const QRectF shape = shapeIn(width(), height());
    if (w <= 0 || h <= 0 || color_.alpha() == 0 || shape.isEmpty()) {
        return {};
    }
    const double radius = radiusFor(shape);
    const QPainterPath outline = ZelkContinuousCorners::roundedRect(shape, radius);
    // The outline starts where the top-left corner meets the top edge.
    const double reach = outline.elementCount() > 0 ? std::max(0.0, outline.elementAt(0).x - shape.left()) : 0.0;
    const int blurReach = blurRadius_ > 0 ? 3 * boxRadius(blurRadius_ / 2) : 0;
    across = slices(w, shape.left(), shape.right(), reach, blurReach);
    down = slices(h, shape.top(), shape.bottom(), reach, blurReach);
    const int shrinkX = w - across.pictureLength();
    const int shrinkY = h - down.pictureLength();
    // The same corners at the same distances from the picture's edges, with less edge between;
    // the radius is the whole shape's, which a capsule would otherwise take from the shrunk one.
    const QRectF shrunk(shape.left(), shape.top(), shape.width() - shrinkX, shape.height() - shrinkY);
    return render(QSize(across.pictureLength(), down.pictureLength()), shrunk, radius);
}

void ZelkShapeShadow::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        stale_ = true;
        update();
    }
}

QSGNode* ZelkShapeShadow::updatePaintNode(QSGNode* old, UpdatePaintNodeData*) {
    if (old != nullptr && !stale_) {
        return old;
    }
    delete old;
    stale_ = false;
    QQuickWindow* view = window();
    Slices across;
    Slices down;
    const QImage picture = view ? slicedPicture(across, down) : QImage();
    if (picture.isNull()) {
        return nullptr;
    }
    struct Segment {
        int from;
        int count;
        int to;
        int span;
    };
    // The picture is blurred over the size rounded up and shown over the size rounded to the
    // nearest pixel, as a painted item shows its picture: the last pixel may be left out.
    const auto segments = [](const Slices& axis, int shown) {
        std::vector<Segment> parts;
        const int cut = std::clamp(axis.length - shown, 0, 1);
        if (!axis.sliced()) {
            parts.push_back({0, axis.length - cut, 0, axis.length - cut});
        } else {
            parts.push_back({0, axis.head, 0, axis.head});
            parts.push_back({axis.head, 1, axis.head, axis.length - axis.head - axis.tail});
            parts.push_back({axis.head + 1, axis.tail - cut, axis.length - axis.tail, axis.tail - cut});
        }
        return parts;
    };
    std::vector<ZelkTextureNode::Piece> pieces;
    for (const Segment& row : segments(down, qRound(height()))) {
        for (const Segment& column : segments(across, qRound(width()))) {
            pieces.push_back({QRectF(column.from, row.from, column.count, row.count),
                              QRectF(column.to, row.to, column.span, row.span)});
        }
    }
    return new ZelkTextureNode(*view, picture, pieces);
}

void ZelkShapeShadow::changed() {
    stale_ = true;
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
