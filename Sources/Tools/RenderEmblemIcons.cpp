// Build-time tool: renders the app's emblem into the icon-theme PNGs that the install ships
// (<output>/<N>x<N>/apps/<icon name>.png), so the desktop's menus show the emblem that the app
// itself draws.
//
//   RenderEmblemIcons <output folder> <icon name> <size>...
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "Zelkbase/Identity/ZelkAppIdentity.hpp"
#include "ZelkbaseUI/Design/Emblems/ZelkEmblemRenderer.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kLargestSize = 1024;

// The white-glass emblem on a tile of the studio window's ground: the emblem as the app shows it
// in its header, on a shape that reads on light and dark menus alike.
QImage iconImage(zelk::ZelkAppIdentity identity, int size) {
    QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    const double margin = size / 32.0;
    const QRectF tile(margin, margin, size - 2 * margin, size - 2 * margin);
    QLinearGradient ground(tile.topLeft(), tile.bottomLeft());
    ground.setColorAt(0, QColor(0x2c, 0x22, 0x48));
    ground.setColorAt(1, QColor(0x10, 0x0c, 0x1a));
    QPainterPath shape;
    const double radius = tile.width() * 0.22;
    shape.addRoundedRect(tile, radius, radius);
    painter.fillPath(shape, ground);

    const double edge = tile.width() * 0.86;
    const zelk::ZelkEmblemImage emblem = zelk::ZelkEmblemRenderer::image(identity, edge, 1, false);
    if (emblem.isNull()) {
        return {};
    }
    const QRectF target(tile.center().x() - edge / 2, tile.center().y() - edge / 2, edge, edge);
    painter.drawImage(target, emblem.image);
    painter.end();
    return icon;
}

bool parseSize(std::string_view text, int& size) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), size);
    return ec == std::errc() && end == text.data() + text.size() && size >= 1 && size <= kLargestSize;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: RenderEmblemIcons <output folder> <icon name> <size>...\n", stderr);
        return 2;
    }
    // The emblems are paths painted into images: no application object, platform or display.
    const fs::path output = argv[1];
    const std::string name = argv[2];
    const auto identity = zelk::ZelkAppIdentity::fromRawValue("zelkora");
    if (!identity) {
        std::fputs("RenderEmblemIcons: the app's identity is missing from the identity table\n", stderr);
        return 1;
    }
    for (int i = 3; i < argc; ++i) {
        int size = 0;
        if (!parseSize(argv[i], size)) {
            std::fprintf(stderr, "RenderEmblemIcons: %s is not an icon size from 1 to %d\n", argv[i], kLargestSize);
            return 2;
        }
        const QImage icon = iconImage(*identity, size);
        QByteArray png;
        QBuffer buffer(&png);
        if (icon.isNull() || !buffer.open(QIODevice::WriteOnly) || !icon.save(&buffer, "PNG")) {
            std::fprintf(stderr, "RenderEmblemIcons: cannot render the %d px icon\n", size);
            return 1;
        }
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const fs::path file = output / folder / "apps" / (name + ".png");
        const auto written = zelk::platform::writeFileAtomically(
            file, std::string_view(png.constData(), static_cast<std::size_t>(png.size())));
        if (!written) {
            std::fprintf(stderr, "RenderEmblemIcons: %s\n", written.error().message.c_str());
            return 1;
        }
    }
    return 0;
}
