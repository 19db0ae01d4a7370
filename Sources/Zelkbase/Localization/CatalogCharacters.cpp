#include "Zelkbase/Localization/CatalogCharacters.hpp"

#include <algorithm>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk::CatalogCharacters {

bool isOneBytePerCharacter(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80 && c != '\r'; });
}

std::size_t count(std::string_view text) {
    return isOneBytePerCharacter(text) ? text.size() : unicode::graphemeCount(text);
}

} // namespace zelk::CatalogCharacters
