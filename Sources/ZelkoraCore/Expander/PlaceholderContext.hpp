#pragma once

#include <functional>
#include <string>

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

} // namespace zelkora
