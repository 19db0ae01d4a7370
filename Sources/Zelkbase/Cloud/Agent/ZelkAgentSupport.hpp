#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "ZelkPlatform/Formats/Json.hpp"

// Small readers shared by the agent engine and its bridges, for documents from outside (model
// replies, page results, companion answers) where a missing or mistyped member is no error.
namespace zelk::agent_support {

// The member under `key`; nullptr when it is missing or `object` is no object.
const json::Value* member(const json::Value& object, std::string_view key);
// The member under `key` when it is a text; nullptr otherwise.
const std::string* stringMember(const json::Value& object, std::string_view key);

// The first `limit` user-perceived characters of `text`, and whether anything was cut.
std::pair<std::string, bool> leadingGraphemes(const std::string& text, std::size_t limit);

} // namespace zelk::agent_support
