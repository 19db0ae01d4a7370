#pragma once

#include <exception>
#include <optional>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk::json {

// A whole document read as one record through its strict decoder (`Record::fromJson`): nullopt
// when the text is not JSON or the decoder rejects it, for files whose damage means "absent".
template <typename Record> std::optional<Record> decodeDocument(std::string_view text) {
    const auto document = parse(text);
    if (!document) {
        return std::nullopt;
    }
    try {
        return Record::fromJson(*document);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

} // namespace zelk::json
