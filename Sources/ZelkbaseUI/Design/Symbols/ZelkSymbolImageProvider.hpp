#pragma once

#include <QQuickImageProvider>

namespace zelk::ui {

// Serves "image://zelksymbol/<symbol name>" from the desktop icon theme through the symbol table,
// so QML writes the family's symbol names as they are.
class ZelkSymbolImageProvider : public QQuickImageProvider {
public:
    static constexpr const char* providerId = "zelksymbol";

    ZelkSymbolImageProvider();
    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;
};

} // namespace zelk::ui
