#pragma once

#include <string_view>

#include <QQuickImageProvider>

namespace zelk::ui {

// Serves "image://zelksymbol/<symbol name>" and "image://zelksymbol/<symbol name>/<RRGGBB or
// AARRGGBB>": the symbol's theme icon through the symbol table (Adwaita when the desktop names no
// theme), recoloured in one colour as the platform's template symbols are; white without a colour.
class ZelkSymbolImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* providerId = "zelksymbol";

    ZelkSymbolImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The same image for C++ callers and tests.
    static QImage render(std::string_view symbolName, const QColor& colour, int edge);
};

} // namespace zelk::ui
