#include "ZelkbaseUI/Design/ZelkAppEmblemHook.hpp"

#include <cmath>

#include <QFont>
#include <QPainter>

#include "ZelkbaseUI/Design/ZelkContinuousCorners.hpp"

namespace zelk::ui::ZelkAppEmblemHook {
namespace {

Renderer& installedRenderer() {
    static Renderer renderer;
    return renderer;
}

CurrentIdentity& installedIdentity() {
    static CurrentIdentity provider;
    return provider;
}

// The emblem renderer draws at scale 2; the placeholder does the same so both look alike.
constexpr int pixelScale = 2;

} // namespace

void setRenderer(Renderer renderer) { installedRenderer() = std::move(renderer); }

void setCurrentIdentityProvider(CurrentIdentity provider) { installedIdentity() = std::move(provider); }

QImage emblemImage(const QString& identity, double size) {
    if (const Renderer& renderer = installedRenderer()) {
        return renderer(identity, size);
    }
    return placeholderEmblem(identity, size);
}

std::optional<QString> currentIdentity() {
    if (const CurrentIdentity& provider = installedIdentity()) {
        return provider();
    }
    return std::nullopt;
}

QImage placeholderEmblem(const QString& identity, double size) {
    const int edge = std::max(1, static_cast<int>(std::ceil(size * pixelScale)));
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QRectF box(0, 0, edge, edge);
    painter.fillPath(ZelkContinuousCorners::roundedRect(box, edge * 0.225), QColor(0x4A, 0x55, 0x68));
    QFont font;
    font.setPixelSize(std::max(1, static_cast<int>(edge * 0.55)));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(0xEE, 0xF1, 0xF6));
    painter.drawText(box, Qt::AlignCenter, identity.left(1).toUpper());
    return image;
}

} // namespace zelk::ui::ZelkAppEmblemHook
