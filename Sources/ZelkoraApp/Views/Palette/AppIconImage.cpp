#include "ZelkoraApp/Views/Palette/AppIconImage.hpp"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "ZelkPlatform/Files/DesktopEntry.hpp"

namespace zelkora {

namespace {

constexpr int iconEdge = 64;

// What an icon from outside may cost: the file read, and the pixels its header promises (a
// small compressed file can claim a huge canvas).
constexpr std::uintmax_t iconFileLimit = 4 * 1024 * 1024;
constexpr qint64 iconPixelLimit = 4096LL * 4096LL;

// At most `limit` bytes of the file; nothing when it holds more (it may grow while read).
std::optional<QByteArray> readCapped(const std::filesystem::path& file, std::uintmax_t limit) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > limit) {
        return std::nullopt;
    }
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = in.read(static_cast<qint64>(limit) + 1);
    if (bytes.isEmpty() || static_cast<std::uintmax_t>(bytes.size()) > limit) {
        return std::nullopt;
    }
    return bytes;
}

// Decodes encoded image bytes fitted inside edge × edge (never enlarged, except vector images,
// which are drawn at that size); null when they do not decode or promise too many pixels.
QImage decodeFitted(const QByteArray& bytes, const std::string& format, int edge) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format == "svg" ? QByteArray("SVG") : QByteArray());
    const QSize declared = reader.size();
    if (!declared.isValid() || qint64(declared.width()) * qint64(declared.height()) > iconPixelLimit) {
        return {};
    }
    const bool vector = reader.format() == "svg" || reader.format() == "svgz";
    if (vector) {
        reader.setScaledSize(declared.scaled(edge, edge, Qt::KeepAspectRatio));
    }
    QImage image = reader.read();
    if (image.isNull()) {
        return image;
    }
    if (!vector && (image.width() > edge || image.height() > edge)) {
        image = image.scaled(edge, edge, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The icon as the cache keeps it: decoded at the size it is shown.
LaunchAppIconImage decodedIcon(const QImage& image, std::string format) {
    if (image.isNull()) {
        return nullptr;
    }
    const QImage pixels = image.format() == QImage::Format_ARGB32_Premultiplied
                              ? image
                              : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    LaunchAppIcon icon{std::move(format), {}, pixels.width(), pixels.height()};
    const auto rowBytes = static_cast<std::size_t>(pixels.width()) * 4;
    icon.bytes.resize(rowBytes * static_cast<std::size_t>(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y) {
        std::memcpy(icon.bytes.data() + rowBytes * static_cast<std::size_t>(y), pixels.constScanLine(y),
                    rowBytes);
    }
    return std::make_shared<const LaunchAppIcon>(std::move(icon));
}

LaunchAppIconImage fromFile(const std::filesystem::path& file) {
    const auto bytes = readCapped(file, iconFileLimit);
    if (!bytes) {
        return nullptr;
    }
    std::string format = file.extension().string();
    if (!format.empty()) {
        format.erase(0, 1);
    }
    return decodedIcon(decodeFitted(*bytes, format, shownIconEdge), format);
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
    return decodedIcon(pixmap.toImage(), "png");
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
    image_ = path.isEmpty()
                 ? QImage()
                 : decodeAppIcon(LaunchAppIconCache::shared().icon(path.toStdString()), shownIconEdge);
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
    if (icon->width > 0 && icon->height > 0) {
        const auto rowBytes = static_cast<std::size_t>(icon->width) * 4;
        if (icon->bytes.size() != rowBytes * static_cast<std::size_t>(icon->height)) {
            return {};
        }
        // The image shares the cache's pixels; the copy detaches it from them.
        return QImage(icon->bytes.data(), icon->width, icon->height, static_cast<qsizetype>(rowBytes),
                      QImage::Format_ARGB32_Premultiplied)
            .copy();
    }
    const QByteArray data(reinterpret_cast<const char*>(icon->bytes.data()), qsizetype(icon->bytes.size()));
    return decodeFitted(data, icon->format, edge);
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
