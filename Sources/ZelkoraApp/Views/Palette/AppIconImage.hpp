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

// Decodes a cached icon; a null image when there is none or it does not decode.
QImage decodeAppIcon(const LaunchAppIconImage& icon, int edge);

// The loader the GUI gives the shared cache: a desktop entry's Icon (an absolute file, or a name
// looked up in the icon theme), or the first PNG or SVG in a bundle's Contents/Resources. None
// when nothing is found.
LaunchAppIconImage loadDesktopAppIcon(const std::string& path);

// Installs loadDesktopAppIcon into the shared cache, once.
void installAppIconLoader();

} // namespace zelkora
