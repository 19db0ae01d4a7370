#include "ZelkbaseUI/Design/Emblems/ZelkEmblemRenderer.hpp"

#include <QBuffer>
#include <QCache>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

#include "ZelkbaseUI/Design/Emblems/ZelkEmblemArtwork.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemSizing.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkFlatDraw.hpp"
#include "ZelkbaseUI/Design/ZelkKeptImagePainter.hpp"

namespace zelk::ZelkEmblemRenderer {
namespace {

constexpr int cacheCapacity = 256;

struct EmblemCache {
    QMutex mutex;
    QCache<QString, ZelkEmblemImage> entries{cacheCapacity};
};

EmblemCache& cache() {
    static EmblemCache shared;
    return shared;
}

void drawLimo(QPainter& painter, const ZelkEmblemTone& tone) {
    using namespace ZelkFlatDraw;
    displayFrame(painter, tone);
    fill(painter, polygon({{44, 36.5}, {60, 44.5}, {44, 52.5}}), tone.primary());
    fill(painter, ellipse(27.8, 30.3, 6.4, 6.4), tone.accent());
}

// The canvas point (50, 50) lands on the centre and 60 units span 88 % of the side. The image
// starts fully transparent, so the cut-outs remove only what the emblem itself has drawn.
QImage renderBitmap(ZelkAppIdentity identity, int pixelSize) {
    if (pixelSize < 1 || pixelSize > ZelkEmblemSizing::maximumPixelSize) {
        return {};
    }
    QImage bitmap(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull()) {
        return {};
    }
    bitmap.fill(Qt::transparent);
    ui::paintKept(bitmap, [&](QPainter& painter) {
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        const double side = static_cast<double>(pixelSize);
        const double scale = side * 0.88 / 60.0;
        painter.translate(side / 2, side / 2);
        painter.scale(scale, scale);
        painter.translate(-50, -50);
        drawFlatEmblem(identity, painter, ZelkEmblemTone::whiteGlass());
    });
    return bitmap;
}

} // namespace

bool drawFlatEmblem(ZelkAppIdentity identity, QPainter& painter, const ZelkEmblemTone& tone) {
    if (ZelkEmblemArtworkProductivity::draw(identity, painter, tone)) {
        return true;
    }
    if (identity == ZelkAppIdentity::zelkLimo) {
        drawLimo(painter, tone);
        return true;
    }
    if (ZelkEmblemArtworkMedia::draw(identity, painter, tone)) {
        return true;
    }
    return ZelkEmblemArtworkSystemNet::draw(identity, painter, tone);
}

ZelkEmblemImage image(ZelkAppIdentity identity, double pointSize, double scale, bool asTemplate) {
    const auto size = ZelkEmblemSizing::size(pointSize, scale);
    if (!size) {
        return {};
    }
    const QString key =
        QString::fromStdString(ZelkEmblemSizing::cacheKey(identity, size->pixelSize, asTemplate));
    auto& shared = cache();
    {
        QMutexLocker locker(&shared.mutex);
        if (const ZelkEmblemImage* hit = shared.entries.object(key)) {
            return *hit;
        }
    }
    // Rendered outside the lock: two threads missing the same key both render, and the later
    // store replaces an equal image.
    QImage bitmap = renderBitmap(identity, size->pixelSize);
    if (bitmap.isNull()) {
        return {};
    }
    bitmap.setDevicePixelRatio(static_cast<double>(size->pixelSize) / size->pointSize);
    ZelkEmblemImage rendered{bitmap, size->pointSize, asTemplate};
    QMutexLocker locker(&shared.mutex);
    shared.entries.insert(key, new ZelkEmblemImage(rendered));
    return rendered;
}

QByteArray pngData(ZelkAppIdentity identity, int pixelSize) {
    const QImage bitmap = renderBitmap(identity, pixelSize);
    QByteArray bytes;
    if (bitmap.isNull()) {
        return bytes;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!bitmap.save(&buffer, "PNG")) {
        return {};
    }
    return bytes;
}

} // namespace zelk::ZelkEmblemRenderer
