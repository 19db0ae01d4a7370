// The icon reader against files that promise more than an icon: each row is read through a
// desktop entry's Icon key, the way the palette's rows get their icons, and bounded in time and
// in the process's peak memory (getrusage).
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QBuffer>
#include <QByteArray>
#include <QIcon>
#include <QImage>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkoraApp/Views/Palette/AppIconImage.hpp"

namespace zelkora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

long peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::uint32_t crc32(const QByteArray& bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

void appendBigEndian(QByteArray& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.append(static_cast<char>((value >> shift) & 0xFF));
    }
}

QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray body(type, 4);
    body += data;
    QByteArray out;
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    out += body;
    appendBigEndian(out, crc32(body));
    return out;
}

// A PNG whose header declares width × height at the given depth and colour type, with `rows`
// as its (zlib) image data.
QByteArray pngDeclaring(std::uint32_t width, std::uint32_t height, char depth, char colourType,
                        const QByteArray& imageData) {
    QByteArray header;
    appendBigEndian(header, width);
    appendBigEndian(header, height);
    header += depth;
    header += colourType;
    header += QByteArray(3, '\0');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", imageData) +
           chunk("IEND", {});
}

// A black grey-scale image of 5600 × 5600 in 30 KB, just within the toolkit's own allocation limit:
// decoded and scaled as an ordinary icon it becomes 31 MB, then 125 MB, of pixels.
QByteArray decompressionBomb() {
    constexpr std::uint32_t edge = 5600;
    const QByteArray raw(static_cast<qsizetype>(edge) * (1 + edge), '\0');
    // qCompress puts the length in front of the zlib stream.
    return pngDeclaring(edge, edge, 8, 0, qCompress(raw, 9).mid(4));
}

QByteArray ordinaryPng(int edge) {
    QImage image(edge, edge, QImage::Format_ARGB32);
    image.fill(QColor(30, 120, 220));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void write(const fs::path& file, const QByteArray& bytes) {
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.constData(), bytes.size());
}

// Padded after its end marker to exactly `size` bytes: still a good PNG, only larger.
void writePadded(const fs::path& file, const QByteArray& png, std::uintmax_t size) {
    write(file, png);
    fs::resize_file(file, size);
}

struct Row {
    const char* name;
    std::function<void(const fs::path&)> make;
    // The decoded icon's size; nullopt when no icon may come out.
    std::optional<QSize> icon;
    // Set for a file of the icon theme, which the entry names instead of giving its path.
    const char* themeName = nullptr;
};

TEST(AppIconReader, FilesFromOutsideAreReadAndDecodedWithinTheirCaps) {
    zelk::testing::TempHome home;
    // The hostile rows first: the process's peak only grows, so each is measured from the last.
    const std::vector<Row> rows = {
        {"30 KB declaring 5600 x 5600 pixels", [](const fs::path& f) { write(f, decompressionBomb()); },
         std::nullopt},
        {"a sparse 1 GiB PNG",
         [](const fs::path& f) {
             writePadded(f, pngDeclaring(16384, 16384, 8, 6, QByteArray(16, '\0')), 1ull << 30);
         },
         std::nullopt},
        {"a good PNG padded one byte past 4 MiB",
         [](const fs::path& f) { writePadded(f, ordinaryPng(64), 4 * 1024 * 1024 + 1); }, std::nullopt},
        {"a good PNG padded to exactly 4 MiB",
         [](const fs::path& f) { writePadded(f, ordinaryPng(64), 4 * 1024 * 1024); }, QSize(64, 64)},
        {"a 1024 x 1024 PNG, kept at the shown size", [](const fs::path& f) { write(f, ordinaryPng(1024)); },
         QSize(shownIconEdge, shownIconEdge)},
        {"a 48 x 48 PNG, not enlarged", [](const fs::path& f) { write(f, ordinaryPng(48)); }, QSize(48, 48)},
        {"a sparse 1 GiB theme icon, named",
         [](const fs::path& f) {
             writePadded(f, pngDeclaring(16384, 16384, 8, 6, QByteArray(16, '\0')), 1ull << 30);
         },
         std::nullopt, "huge-app"},
        {"a theme icon 30 KB declaring 5600 x 5600 pixels, named",
         [](const fs::path& f) { write(f, decompressionBomb()); }, std::nullopt, "bomb-app"},
        {"a 48 x 48 theme icon, named", [](const fs::path& f) { write(f, ordinaryPng(48)); }, QSize(48, 48),
         "good-app"},
        {"a theme icon named by a path out of the theme",
         [](const fs::path& f) { write(f, ordinaryPng(48)); }, std::nullopt, "../../zelktest/64x64/apps/out"},
    };
    // A theme of its own, so the rows do not depend on the desktop's icons.
    const fs::path themeFolder = home.path() / "icons" / "zelktest";
    fs::create_directories(themeFolder / "64x64" / "apps");
    fs::create_directories(themeFolder / "128x128" / "apps");
    std::ofstream(themeFolder / "index.theme")
        << "[Icon Theme]\nName=Test\nDirectories=64x64/apps,128x128/apps\n\n"
           "[64x64/apps]\nSize=64\nType=Fixed\n\n[128x128/apps]\nSize=128\nType=Fixed\n";
    QIcon::setThemeSearchPaths({QString::fromStdString((home.path() / "icons").string())});
    QIcon::setThemeName(QStringLiteral("zelktest"));
    int index = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path entry = home.path() / ("app-" + std::to_string(index) + ".desktop");
        std::string iconKey;
        if (row.themeName != nullptr) {
            // The huge file sits in the folder of the shown size, the one looked in first.
            const std::string name = row.themeName;
            const fs::path image = name.find('/') == std::string::npos
                                       ? themeFolder / "128x128" / "apps" / (name + ".png")
                                       : themeFolder / "64x64" / "apps" / "out.png";
            row.make(image);
            iconKey = name;
        } else {
            const fs::path image = home.path() / ("icon-" + std::to_string(index) + ".png");
            row.make(image);
            iconKey = image.string();
        }
        ++index;
        std::ofstream(entry) << "[Desktop Entry]\nType=Application\nName=X\nExec=true\nIcon=" << iconKey
                             << "\n";

        const long before = peakKiB();
        const auto started = std::chrono::steady_clock::now();
        const LaunchAppIconImage icon = loadDesktopAppIcon(entry.string());
        const auto took = std::chrono::steady_clock::now() - started;
        const long grewKiB = peakKiB() - before;

        EXPECT_LT(took, 2s);
        EXPECT_LT(grewKiB, 48 * 1024) << "peak memory grew by " << grewKiB << " KiB";
        if (!row.icon) {
            EXPECT_EQ(icon, nullptr);
            continue;
        }
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(QSize(icon->width, icon->height), *row.icon) << "the cache holds decoded pixels";
        EXPECT_EQ(icon->bytes.size(), static_cast<std::size_t>(row.icon->width() * row.icon->height() * 4));
        const QImage shown = decodeAppIcon(icon, shownIconEdge);
        ASSERT_EQ(shown.size(), *row.icon);
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(30, 120, 220));
    }
}

// Encoded bytes handed straight to the decoder (a loader of another kind) meet the same cap.
TEST(AppIconReader, EncodedBytesAreDecodedWithinThePixelCap) {
    const QByteArray bomb = decompressionBomb();
    const auto encoded = std::make_shared<const LaunchAppIcon>(
        LaunchAppIcon{"png", std::vector<std::uint8_t>(bomb.begin(), bomb.end()), 0, 0});
    const long before = peakKiB();
    EXPECT_TRUE(decodeAppIcon(encoded, shownIconEdge).isNull());
    EXPECT_LT(peakKiB() - before, 48 * 1024);

    const QByteArray good = ordinaryPng(300);
    const auto fine = std::make_shared<const LaunchAppIcon>(
        LaunchAppIcon{"png", std::vector<std::uint8_t>(good.begin(), good.end()), 0, 0});
    EXPECT_EQ(decodeAppIcon(fine, 64).size(), QSize(64, 64));
}

} // namespace
} // namespace zelkora::testing
