#pragma once

#include <optional>
#include <string>

#include <QImage>
#include <QQuickImageProvider>

#include "ZelkoraCore/Apps/LaunchAppIconCache.hpp"

namespace zelkora {

// Application icons for QML ("image://zelkappicon/<percent-encoded path>"), answered from the
// shared icon cache so that redrawing a list reads nothing from disk twice. An empty image means
// "no icon": the view then draws its fallback tile.
class AppIconProvider final : public QQuickImageProvider {
  public:
    static constexpr const char* providerId = "zelkappicon";

    AppIconProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The image source URL of an application path (empty for none).
    static QString sourceFor(const QString& appPath);
};

// Decodes a cached icon; a null image when there is none or it does not decode.
QImage decodeAppIcon(const LaunchAppIconImage& icon, int edge);

// The loader the GUI gives the shared cache: a desktop entry's Icon (an absolute file, or a name
// looked up in the icon theme), or the first PNG or SVG in a bundle's Contents/Resources. None
// when nothing is found.
LaunchAppIconImage loadDesktopAppIcon(const std::string& path);

// Installs loadDesktopAppIcon into the shared cache, once.
void installAppIconLoader();

} // namespace zelkora
