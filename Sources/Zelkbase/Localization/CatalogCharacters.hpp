#pragma once

#include <cstddef>
#include <string_view>

// Character counting for catalog templates. Counts are of user-perceived characters; plain ASCII
// without carriage returns (a CR LF pair is one character) has one per byte, which spares the
// grapheme segmentation on the common path.
namespace zelk::CatalogCharacters {

bool isOneBytePerCharacter(std::string_view text);
std::size_t count(std::string_view text);

} // namespace zelk::CatalogCharacters
