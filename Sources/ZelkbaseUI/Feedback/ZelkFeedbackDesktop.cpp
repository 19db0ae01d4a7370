#include "ZelkbaseUI/Feedback/ZelkFeedbackDesktop.hpp"

#include <chrono>
#include <mutex>

#include <QBuffer>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include "ZelkPlatform/Crypto/Crypto.hpp"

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
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    if (mime == nullptr) {
        return std::nullopt;
    }
    QByteArray png = mime->data(QStringLiteral("image/png"));
    if (png.isEmpty()) {
        // Any other image type the clipboard offers (TIFF, BMP, JPEG...) as Qt decodes it.
        const QImage image = qvariant_cast<QImage>(mime->imageData());
        if (image.isNull()) {
            return std::nullopt;
        }
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG") || png.isEmpty()) {
            return std::nullopt;
        }
    }
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    return ZelkFeedbackScreenshot{freshId(), "clipboard-" + std::to_string(seconds) + ".png", "image/png",
                                  std::string(png.constData(), static_cast<std::size_t>(png.size()))};
}

} // namespace zelk::ui::ZelkFeedbackDesktop
