#include "ZelkbaseUI/Design/ZelkIsolatedText.hpp"

namespace zelk::ui {
namespace {

constexpr char16_t firstStrongIsolate = 0x2068;
constexpr char16_t popDirectionalIsolate = 0x2069;

// LRE, RLE, PDF, LRO, RLO and LRI, RLI, FSI, PDI: every explicit directional formatting character.
// An isolate left in would pair with, or close, the one put around the text.
bool isExplicitDirectional(char16_t unit) {
    return (unit >= 0x202A && unit <= 0x202E) || (unit >= 0x2066 && unit <= 0x2069);
}

} // namespace

QString isolatedText(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    QString out;
    out.reserve(text.size() + 2);
    out.append(QChar(firstStrongIsolate));
    for (const QChar unit : text) {
        if (!isExplicitDirectional(unit.unicode())) {
            out.append(unit);
        }
    }
    out.append(QChar(popDirectionalIsolate));
    return out;
}

} // namespace zelk::ui
