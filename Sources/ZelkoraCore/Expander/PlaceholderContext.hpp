#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Base/Date.hpp"

namespace zelkora {

// A source of fresh UUID texts; an empty function means random UUIDs.
using UuidProvider = std::function<std::string()>;

// What a template's placeholders are filled from. One context serves a whole expansion, so every
// occurrence shares one moment, one clipboard text, one locale and one time zone.
struct PlaceholderContext {
    zelk::Date now{};
    // The clipboard's plain text; empty when it holds none.
    std::string clipboard{};
    // Empty: a new random upper-case UUID per "{{uuid}}".
    UuidProvider uuidProvider{};
    // A locale identifier ("tr_TR").
    std::string locale{};
    // An IANA time-zone identifier ("Europe/Istanbul").
    std::string timeZone{};
};

// The context of every expansion made for the user (typed, copied or shown): the user's locale
// and time zone, `clipboard` as read from the clipboard, random identifiers. Made here alone, so
// that a snippet copied from the palette and one typed live give the same text.
PlaceholderContext userPlaceholderContext(std::string clipboard,
                                          zelk::Date now = std::chrono::system_clock::now());

// What an expansion may type or copy: tab, line feed and carriage return stay, every other C0
// control, DEL and the C1 controls go (a terminal acts on them, and NUL ends a C string on the
// clipboard). Stored templates keep them; only what leaves for another program is cleaned.
std::string typeableExpansion(std::string_view text);

} // namespace zelkora
