#include <gtest/gtest.h>

#include <QColor>
#include <QGuiApplication>
#include <QImage>

#include "ZelkbaseUI/Design/Symbols/ZelkSymbolImageProvider.hpp"

namespace zelk::ui {
namespace {

int paintedPixels(const QImage& image) {
    int painted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            painted += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
        }
    }
    return painted;
}

// A bare X session names the "hicolor" theme, which holds no symbolic icons: the symbols must
// still come from the installed desktop theme, not turn into empty squares.
TEST(SymbolImagesX11, SymbolsDrawOnABareXSession) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb") << "this test needs the X display";
    for (const char* symbol : {"doc.on.doc", "arrow.clockwise", "gearshape.fill"}) {
        const QImage image = ZelkSymbolImageProvider::render(symbol, QColor(Qt::white), 24);
        EXPECT_GT(paintedPixels(image), 10) << symbol;
    }
}

} // namespace
} // namespace zelk::ui
