#include "ZelkbaseUI/Design/Symbols/ZelkSymbolImageProvider.hpp"

#include <QIcon>
#include <QPixmap>
#include <QStandardPaths>

#include "ZelkbaseUI/Design/Symbols/ZelkSymbolTable.hpp"

namespace zelk::ui {
namespace {

constexpr int defaultEdge = 32;

QIcon themeIcon(std::string_view name) {
    return QIcon::fromTheme(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
}

} // namespace

ZelkSymbolImageProvider::ZelkSymbolImageProvider() : QQuickImageProvider(QQuickImageProvider::Pixmap) {
    // Platforms without a desktop theme integration (offscreen, bare X sessions) know neither the
    // XDG icon folders nor a theme name: give them the installed freedesktop theme.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                                        QStandardPaths::LocateDirectory)) {
        if (!paths.contains(dir)) {
            paths << dir;
        }
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty()) {
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    }
    if (QIcon::fallbackThemeName().isEmpty()) {
        QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    }
}

QPixmap ZelkSymbolImageProvider::requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) {
    const QSize edge(requestedSize.width() > 0 ? requestedSize.width() : defaultEdge,
                     requestedSize.height() > 0 ? requestedSize.height() : defaultEdge);
    QIcon icon = themeIcon(ZelkSymbolTable::iconName(id.toStdString()));
    if (icon.isNull()) {
        icon = themeIcon(ZelkSymbolTable::fallbackIconName);
    }
    QPixmap pixmap = icon.pixmap(edge);
    if (size != nullptr) {
        *size = pixmap.size();
    }
    return pixmap;
}

} // namespace zelk::ui
