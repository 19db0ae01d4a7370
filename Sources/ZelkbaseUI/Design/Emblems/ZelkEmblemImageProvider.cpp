#include "ZelkbaseUI/Design/Emblems/ZelkEmblemImageProvider.hpp"

#include <algorithm>

#include <QPainter>

#include "Zelkbase/Identity/ZelkAppIdentity.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemRenderer.hpp"
#include "ZelkbaseUI/Design/ZelkKeptImagePainter.hpp"

namespace zelk {
namespace {

// A template image keeps only its alpha; the viewer's colour fills it.
QImage tinted(const QImage& mask, const QColor& color) {
    QImage result = mask.copy();
    ui::paintKept(result, [&](QPainter& painter) {
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(result.rect(), color);
    });
    return result;
}

} // namespace

ZelkEmblemImageProvider::ZelkEmblemImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage ZelkEmblemImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const QStringList parts = id.split(QLatin1Char('/'));
    const auto identity = ZelkAppIdentity::fromRawValue(parts.value(0).toStdString());
    const bool asTemplate = parts.size() == 3 && parts[1] == QLatin1String("template");
    if (!identity || (parts.size() != 1 && !asTemplate)) {
        return {};
    }
    // A "#" would end the URL's path, so the colour travels as bare hex digits.
    const QColor tint = asTemplate ? QColor(QLatin1Char('#') + parts[2]) : QColor();
    if (asTemplate && !tint.isValid()) {
        return {};
    }
    const int asked = std::max(requestedSize.width(), requestedSize.height());
    const int pixels = asked > 0 ? asked : defaultPixelSize;
    const ZelkEmblemImage emblem = ZelkEmblemRenderer::image(*identity, pixels, 1, asTemplate);
    if (emblem.isNull()) {
        return {};
    }
    QImage result = asTemplate ? tinted(emblem.image, tint) : emblem.image;
    // QML sizes the item itself; a ratio above 1 would halve the implicit size it reads.
    result.setDevicePixelRatio(1);
    if (size != nullptr) {
        *size = result.size();
    }
    return result;
}

} // namespace zelk
