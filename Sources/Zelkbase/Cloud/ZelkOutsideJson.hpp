#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"

// The reader for JSON that comes from outside: server answers, stream lines read in full, agent
// replies and tool arguments, the cached model catalog, local model servers. It gives the JSON
// module's values and answers as the module's parser does (the same limits, the same refusals and
// explanations, a repeated key's last value in the first one's place, a leading byte-order mark
// skipped), only faster on whole documents.
namespace zelk {

std::optional<json::Value> parseOutsideJson(std::string_view text, const json::ParseLimits& limits = {});
std::expected<json::Value, std::string> parseOutsideJsonExplained(std::string_view text,
                                                                  const json::ParseLimits& limits = {});

} // namespace zelk
