#include "ZelkbaseUI/Feedback/ZelkFeedbackDesktop.hpp"

#include <chrono>
#include <memory>
#include <mutex>

#include <QBuffer>
#include <QDesktopServices>
#include <QImage>
#include <QUrl>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkbaseUI/Feedback/ZelkFeedbackPasteboard.hpp"

namespace zelk::ui::ZelkFeedbackDesktop {
namespace {

std::mutex openerLock;
UrlOpener& installedOpener() {
    static UrlOpener opener;
    return opener;
}

std::string freshId() {
    const auto uuid = crypto::Uuid::random();
    return uuid ? uuid->string() : std::string();
}

} // namespace

void setUrlOpener(UrlOpener opener) {
    std::lock_guard lock(openerLock);
    installedOpener() = std::move(opener);
}

void openUrl(const QString& url) {
    UrlOpener opener;
    {
        std::lock_guard lock(openerLock);
        opener = installedOpener();
    }
    if (opener) {
        opener(url);
        return;
    }
    QDesktopServices::openUrl(QUrl(url));
}

std::optional<ZelkFeedbackScreenshot> readScreenshotFromClipboard() {
    // Our own reader rather than the toolkit's: it gives up on an owner that does not answer within
    // its limit instead of waiting seconds, and it asks the owner afresh each time.
    const auto pasteboard = systemPasteboard();
    if (!pasteboard) {
        return std::nullopt;
    }
    QByteArray png;
    for (const auto& item : pasteboard->items()) {
        for (const auto& [type, bytes] : item.entries) {
            if (type == "image/png") {
                png = QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
                break;
            }
        }
        for (const auto& [type, bytes] : item.entries) {
            if (!png.isEmpty()) {
                break;
            }
            if (!type.starts_with("image/")) {
                continue;
            }
            // Any other image type the clipboard offers (TIFF, BMP, JPEG...) as Qt decodes it.
            const QImage image =
                QImage::fromData(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            if (image.isNull() || !image.save(&buffer, "PNG")) {
                png.clear();
            }
        }
    }
    if (png.isEmpty()) {
        return std::nullopt;
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    return ZelkFeedbackScreenshot{freshId(), "clipboard-" + std::to_string(seconds) + ".png", "image/png",
                                  std::string(png.constData(), static_cast<std::size_t>(png.size()))};
}

} // namespace zelk::ui::ZelkFeedbackDesktop
