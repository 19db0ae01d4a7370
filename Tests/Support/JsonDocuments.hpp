#pragma once

#include <cstddef>
#include <string>

namespace zelk::test {

// An object of `count` members "k0", "k1", ... or, with `repeated`, `count` times the key "k",
// each holding its number: the shape that made a reader slow on many keys.
inline std::string objectOfMembers(std::size_t count, bool repeated = false) {
    std::string text = "{";
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "\"k" : ",\"k";
        if (!repeated) {
            text += std::to_string(i);
        }
        text += "\":" + std::to_string(i);
    }
    return text + "}";
}

// "[{},{},...,{}]" of about `bytes` bytes: the most values per byte of text.
inline std::string emptyObjects(std::size_t bytes) {
    std::string text;
    text.reserve(bytes + 4);
    text += '[';
    while (text.size() + 3 < bytes) {
        text += "{},";
    }
    text += "{}]";
    return text;
}

} // namespace zelk::test
