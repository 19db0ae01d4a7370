#pragma once

#include <string_view>

#include <QQuickImageProvider>

namespace zelk::ui {

// The freedesktop icon-theme name that stands in for a system symbol name ("checkmark.circle.fill"
// → "emblem-ok-symbolic"); the generic fallback icon for names the table lacks.
std::string_view freedesktopIconName(std::string_view symbolName);
inline constexpr std::string_view fallbackIconName = "image-missing-symbolic";

// Serves "image://zelksymbol/<symbol name>/<RRGGBB or AARRGGBB>": the symbol's theme icon
// (Adwaita when the desktop names no theme), recoloured in one colour as the platform's template
// symbols are.
class ZelkSymbolImageProvider : public QQuickImageProvider {
public:
    ZelkSymbolImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The same image for C++ callers and tests.
    static QImage render(std::string_view symbolName, const QColor& colour, int edge);
};

} // namespace zelk::ui
