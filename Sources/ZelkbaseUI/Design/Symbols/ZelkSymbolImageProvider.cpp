#include "ZelkbaseUI/Design/Symbols/ZelkSymbolImageProvider.hpp"

#include <algorithm>

#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>

#include "ZelkbaseUI/Design/Symbols/ZelkSymbolTable.hpp"
#include "ZelkbaseUI/Design/ZelkKeptImagePainter.hpp"

namespace zelk::ui {
namespace {

void prepareThemeLookup() {
    static const bool prepared = [] {
        // Offscreen sessions name no icon theme and bare X sessions name "hicolor", the base every
        // theme inherits, which holds no symbolic icons (and Qt 6.4 consults a fallback theme only
        // beside a named one); Adwaita is the theme the desktop installs.
        const auto unnamed = [](const QString& theme) { return theme.isEmpty() || theme == QLatin1String("hicolor"); };
        if (unnamed(QIcon::themeName())) {
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        }
        // The XDG default data folders come last, so a session whose XDG_DATA_DIRS leaves them out
        // still finds the installed themes.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& folder : {QStringLiteral("/usr/local/share/icons"), QStringLiteral("/usr/share/icons")}) {
            if (!paths.contains(folder)) {
                paths.append(folder);
            }
        }
        QIcon::setThemeSearchPaths(paths);
        if (unnamed(QIcon::fallbackThemeName())) {
            QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
        }
        return true;
    }();
    (void)prepared;
}

QIcon themeIcon(std::string_view name) {
    prepareThemeLookup();
    return QIcon::fromTheme(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

} // namespace

ZelkSymbolImageProvider::ZelkSymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {
    prepareThemeLookup();
}

QImage ZelkSymbolImageProvider::render(std::string_view symbolName, const QColor& colour, int edge) {
    edge = std::max(edge, 1);
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const std::string_view iconName = ZelkSymbolTable::iconName(symbolName);
    if (ZelkSymbolTable::isDrawn(iconName)) {
        // Drawn as vectors at the asked size, so a small picture stays sharp when large.
        QSvgRenderer drawn(QString::fromUtf8(iconName.data(), static_cast<qsizetype>(iconName.size())));
        if (drawn.isValid()) {
            paintKept(image, [&](QPainter& painter) {
                painter.setRenderHint(QPainter::Antialiasing);
                drawn.render(&painter, QRectF(image.rect()));
                painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
                painter.fillRect(image.rect(), colour);
            });
            return image;
        }
    }
    QIcon icon = themeIcon(iconName);
    if (icon.isNull()) {
        icon = themeIcon(ZelkSymbolTable::fallbackIconName);
    }
    if (icon.isNull()) {
        return image;
    }
    paintKept(image, [&](QPainter& painter) {
        icon.paint(&painter, image.rect());
        // Symbolic icons are drawn in one grey; keep their shape and take the requested colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    });
    return image;
}

QImage ZelkSymbolImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // Symbol names hold dots, never slashes, so a last piece after "/" can only be the colour.
    const qsizetype slash = id.lastIndexOf(QLatin1Char('/'));
    const QString name = slash < 0 ? id : id.left(slash);
    QColor colour = slash < 0 ? QColor(Qt::white) : QColor(QLatin1Char('#') + id.mid(slash + 1));
    if (!colour.isValid()) {
        colour = Qt::white;
    }
    const int edge = requestedSize.isValid() ? std::max(requestedSize.width(), requestedSize.height()) : 16;
    const QByteArray utf8 = name.toUtf8();
    QImage image = render(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())), colour, edge);
    if (size) {
        *size = image.size();
    }
    return image;
}

} // namespace zelk::ui
