#include "ZelkoraApp/Views/Palette/AppIconImage.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include "ZelkPlatform/Files/DesktopEntry.hpp"

namespace zelkora {

namespace {

// What an icon from outside may cost: the file read, and the pixels its header promises (a
// small compressed file can claim a huge canvas).
constexpr std::uintmax_t iconFileLimit = 4 * 1024 * 1024;
constexpr qint64 iconPixelLimit = 4096LL * 4096LL;
// An icon theme's index is a few kilobytes; the chain of themes it inherits is short.
constexpr std::uintmax_t themeIndexLimit = 1024 * 1024;
constexpr std::size_t maxThemes = 16;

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

// The groups and keys of an icon theme's index.theme; empty when it is missing, over the cap or
// not text.
using ThemeIndex = std::map<std::string, std::map<std::string, std::string>>;

ThemeIndex readThemeIndex(const std::filesystem::path& file) {
    ThemeIndex index;
    const auto bytes = readCapped(file, themeIndexLimit);
    if (!bytes) {
        return index;
    }
    std::string group;
    for (const QByteArray& raw : bytes->split('\n')) {
        const std::string line = raw.trimmed().toStdString();
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            group = line.substr(1, line.size() - 2);
            continue;
        }
        const auto equals = line.find('=');
        if (equals != std::string::npos && !group.empty()) {
            index[group][QByteArray::fromStdString(line.substr(0, equals)).trimmed().toStdString()] =
                QByteArray::fromStdString(line.substr(equals + 1)).trimmed().toStdString();
        }
    }
    return index;
}

std::vector<std::string> listValue(const std::string& text) {
    std::vector<std::string> items;
    for (const QString& item : QString::fromStdString(text).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        items.push_back(item.trimmed().toStdString());
    }
    return items;
}

int intValue(const std::map<std::string, std::string>& group, const std::string& key, int otherwise) {
    const auto it = group.find(key);
    if (it == group.end()) {
        return otherwise;
    }
    bool ok = false;
    const int value = QString::fromStdString(it->second).toInt(&ok);
    return ok ? value : otherwise;
}

// How far a theme folder's icons are from the shown edge: zero when they fit it.
int sizeDistance(const std::map<std::string, std::string>& group) {
    const int size = intValue(group, "Size", 0);
    const auto type = group.find("Type");
    const std::string kind = type == group.end() ? "Threshold" : type->second;
    int low = size;
    int high = size;
    if (kind == "Scalable") {
        low = intValue(group, "MinSize", size);
        high = intValue(group, "MaxSize", size);
    } else if (kind == "Threshold") {
        const int threshold = intValue(group, "Threshold", 2);
        low = size - threshold;
        high = size + threshold;
    }
    if (shownIconEdge < low) {
        return low - shownIconEdge;
    }
    return shownIconEdge > high ? shownIconEdge - high : 0;
}

// The file the icon theme holds for `name`, looked up the way the desktop's icon themes are: the
// current theme, then the themes it inherits, the fallback theme and hicolor, each in every search folder,
// the folder whose size is closest to the shown edge first; then the loose icon folders. The file is then
// read like any other, within the caps, which the toolkit's own theme loader would not apply.
std::optional<std::filesystem::path> themeIconFile(const std::string& name) {
    // A name, not a path: nothing outside the theme folders is reached through it.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return std::nullopt;
    }
    static constexpr std::array<const char*, 3> extensions{".png", ".svg", ".xpm"};
    std::vector<std::filesystem::path> bases;
    for (const QString& base : QIcon::themeSearchPaths()) {
        if (!base.startsWith(QLatin1Char(':'))) {
            bases.emplace_back(base.toStdString());
        }
    }
    std::vector<std::string> themes{QIcon::themeName().toStdString()};
    std::set<std::string> seen;
    // Once the chain the theme inherits is exhausted come the toolkit's fallback theme, then hicolor.
    bool triedFallback = false;
    for (std::size_t next = 0; next < themes.size() && next < maxThemes; ++next) {
        const std::string theme = themes[next];
        if (!theme.empty() && theme.find('/') == std::string::npos && seen.insert(theme).second) {
            std::vector<std::pair<int, std::filesystem::path>> folders;
            for (const auto& base : bases) {
                const ThemeIndex index = readThemeIndex(base / theme / "index.theme");
                const auto head = index.find("Icon Theme");
                if (head == index.end()) {
                    continue;
                }
                if (const auto inherits = head->second.find("Inherits"); inherits != head->second.end()) {
                    for (auto& parent : listValue(inherits->second)) {
                        themes.push_back(std::move(parent));
                    }
                }
                if (const auto dirs = head->second.find("Directories"); dirs != head->second.end()) {
                    for (const auto& dir : listValue(dirs->second)) {
                        const auto group = index.find(dir);
                        if (group != index.end() && dir.find("..") == std::string::npos) {
                            folders.emplace_back(sizeDistance(group->second), base / theme / dir);
                        }
                    }
                }
            }
            std::stable_sort(folders.begin(), folders.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& folder : folders) {
                for (const char* extension : extensions) {
                    std::error_code error;
                    const auto file = folder.second / (name + extension);
                    if (std::filesystem::is_regular_file(file, error)) {
                        return file;
                    }
                }
            }
        }
        if (next + 1 == themes.size() && !triedFallback) {
            triedFallback = true;
            themes.push_back(QIcon::fallbackThemeName().toStdString());
        } else if (next + 1 == themes.size() && !seen.contains("hicolor")) {
            themes.emplace_back("hicolor");
        }
    }
    for (const QString& loose : QIcon::fallbackSearchPaths()) {
        for (const char* extension : extensions) {
            std::error_code error;
            const auto file = std::filesystem::path(loose.toStdString()) / (name + extension);
            if (std::filesystem::is_regular_file(file, error)) {
                return file;
            }
        }
    }
    return std::nullopt;
}

LaunchAppIconImage fromTheme(const std::string& name) {
    const auto file = themeIconFile(name);
    return file ? fromFile(*file) : nullptr;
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
    const bool hadImage = !image_.isNull();
    image_ = path.isEmpty()
                 ? QImage()
                 : decodeAppIcon(LaunchAppIconCache::shared().icon(path.toStdString()), shownIconEdge);
    // A row that goes from one application without an icon to another draws nothing new here.
    if (hadImage || !image_.isNull()) {
        update();
    }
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
