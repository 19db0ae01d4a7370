#include "ZelkoraCore/Expander/PlaceholderContext.hpp"

#include <utility>

#include "ZelkPlatform/Base/PreferredLanguages.hpp"

namespace zelkora {

PlaceholderContext userPlaceholderContext(std::string clipboard, zelk::Date now) {
    return PlaceholderContext{.now = now,
                              .clipboard = std::move(clipboard),
                              .uuidProvider = {},
                              .locale = zelk::platform::currentLocaleIdentifier(),
                              .timeZone = zelk::platform::currentTimeZoneIdentifier()};
}

std::string typeableExpansion(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 && byte != '\t' && byte != '\n' && byte != '\r') {
            continue;
        }
        if (byte == 0x7F) {
            continue;
        }
        // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
        if (byte == 0xC2 && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                ++i;
                continue;
            }
        }
        out += static_cast<char>(byte);
    }
    return out;
}

} // namespace zelkora
