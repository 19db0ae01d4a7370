#pragma once

#include <optional>
#include <string>

#include <QImage>
#include <QQuickPaintedItem>

#include "ZelkoraCore/Apps/LaunchAppIconCache.hpp"

namespace zelkora {

// An application's icon from the shared cache, fitted and clipped to a rounded square
// ("AppIconImage" in Zelkora.Palette). The image is decoded once per path, not on every paint.
class AppIconImageItem : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString appPath READ appPath WRITE setAppPath NOTIFY appPathChanged)
    Q_PROPERTY(double cornerRadius MEMBER cornerRadius_ NOTIFY cornerRadiusChanged)
    Q_PROPERTY(bool hasIcon READ hasIcon NOTIFY appPathChanged)
  public:
    explicit AppIconImageItem(QQuickItem* parent = nullptr);
    QString appPath() const { return appPath_; }
    void setAppPath(const QString& path);
    bool hasIcon() const { return !image_.isNull(); }
    void paint(QPainter* painter) override;

  Q_SIGNALS:
    void appPathChanged();
    void cornerRadiusChanged();

  private:
    QString appPath_;
    QImage image_;
    double cornerRadius_ = 0;
};

// The edge, in pixels, at which the rows' icons are decoded and cached.
inline constexpr int shownIconEdge = 128;

// The image of a cached icon; a null image when there is none or it does not decode. Encoded
// bytes are decoded fitted inside edge × edge, within the same pixel limit as the loader's.
QImage decodeAppIcon(const LaunchAppIconImage& icon, int edge);

// The loader the GUI gives the shared cache: a desktop entry's Icon (an absolute file, or a name
// looked up in the icon theme), or the first PNG or SVG in a bundle's Contents/Resources, decoded
// at the shown edge. A file over 4 MiB, or one whose image would exceed 4096 × 4096 pixels, is
// not read or decoded. None when nothing is found.
LaunchAppIconImage loadDesktopAppIcon(const std::string& path);

// Installs loadDesktopAppIcon into the shared cache, once.
void installAppIconLoader();

} // namespace zelkora
