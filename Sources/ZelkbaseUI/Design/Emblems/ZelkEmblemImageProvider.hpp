#pragma once

#include <QQuickImageProvider>

namespace zelk {

// Serves emblems to QML as "image://zelkemblem/<raw id>" or, tinted as a template image,
// "image://zelkemblem/<raw id>/template/<colour>" with the colour as hex digits without "#"
// (RRGGBB or AARRGGBB).
// The requested size is the bitmap's side in pixels (64 when none is asked for). Unknown ids,
// colours and sizes give a null image.
class ZelkEmblemImageProvider final : public QQuickImageProvider {
  public:
    static constexpr const char* providerId = "zelkemblem";
    static constexpr int defaultPixelSize = 64;

    ZelkEmblemImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace zelk
