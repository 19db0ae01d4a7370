#include "ZelkoraApp/Views/Palette/AppIconImage.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#include <QBuffer>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ZelkPlatform/Files/DesktopEntry.hpp"

namespace zelkora {

namespace {

constexpr int iconEdge = 64;

LaunchAppIconImage fromFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return nullptr;
    }
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        return nullptr;
    }
    std::string format = file.extension().string();
    if (!format.empty()) {
        format.erase(0, 1);
    }
    return std::make_shared<const LaunchAppIcon>(LaunchAppIcon{format, std::move(bytes)});
}

LaunchAppIconImage fromTheme(const std::string& name) {
    const QIcon icon = QIcon::fromTheme(QString::fromStdString(name));
    if (icon.isNull()) {
        return nullptr;
    }
    const QPixmap pixmap = icon.pixmap(iconEdge, iconEdge);
    if (pixmap.isNull()) {
        return nullptr;
    }
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!pixmap.save(&buffer, "PNG")) {
        return nullptr;
    }
    return std::make_shared<const LaunchAppIcon>(
        LaunchAppIcon{"png", std::vector<std::uint8_t>(data.begin(), data.end())});
}

LaunchAppIconImage bundleIcon(const std::filesystem::path& bundle) {
    std::error_code error;
    const auto resources = bundle / "Contents" / "Resources";
    if (!std::filesystem::is_directory(resources, error)) {
        return nullptr;
    }
    std::vector<std::filesystem::path> candidates;
    for (const auto& entry : std::filesystem::directory_iterator(resources, error)) {
        const auto ext = entry.path().extension();
        if (ext == ".png" || ext == ".svg") {
            candidates.push_back(entry.path());
        }
    }
    // Directory order is arbitrary: the same bundle always shows the same icon.
    std::sort(candidates.begin(), candidates.end());
    for (const auto& file : candidates) {
        if (auto icon = fromFile(file)) {
            return icon;
        }
    }
    return nullptr;
}

} // namespace

AppIconImageItem::AppIconImageItem(QQuickItem* parent) : QQuickPaintedItem(parent) {
    setAntialiasing(true);
    connect(this, &AppIconImageItem::cornerRadiusChanged, this, [this] { update(); });
}

void AppIconImageItem::setAppPath(const QString& path) {
    if (path == appPath_) {
        return;
    }
    appPath_ = path;
    image_ = path.isEmpty() ? QImage() : decodeAppIcon(LaunchAppIconCache::shared().icon(path.toStdString()), 128);
    update();
    Q_EMIT appPathChanged();
}

void AppIconImageItem::paint(QPainter* painter) {
    if (image_.isNull()) {
        return;
    }
    const QRectF box(0, 0, width(), height());
    // Fitted inside the box, proportions kept.
    QSizeF fitted = QSizeF(image_.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                        fitted.width(), fitted.height());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(box, cornerRadius_, cornerRadius_);
    painter->setClipPath(clip);
    painter->drawImage(target, image_);
}

QImage decodeAppIcon(const LaunchAppIconImage& icon, int edge) {
    if (!icon || icon->bytes.empty()) {
        return {};
    }
    const QByteArray data(reinterpret_cast<const char*>(icon->bytes.data()), qsizetype(icon->bytes.size()));
    if (icon->format == "svg") {
        // Vector icons are rasterised by the SVG image plug-in, then fitted to the asked edge.
        QImage image = QImage::fromData(data, "SVG");
        return image.isNull() ? image : image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return QImage::fromData(data);
}

LaunchAppIconImage loadDesktopAppIcon(const std::string& path) {
    const std::filesystem::path file(path);
    if (file.extension() == ".app") {
        return bundleIcon(file);
    }
    const auto entry = zelk::platform::DesktopEntry::read(file);
    if (!entry) {
        return nullptr;
    }
    const auto name = entry->value("Icon");
    if (!name || name->empty()) {
        return nullptr;
    }
    if (std::filesystem::path(*name).is_absolute()) {
        return fromFile(*name);
    }
    return fromTheme(*name);
}

void installAppIconLoader() {
    static std::once_flag once;
    std::call_once(once, [] { LaunchAppIconCache::shared().setIconLoader(&loadDesktopAppIcon); });
}

} // namespace zelkora
