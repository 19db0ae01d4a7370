#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogSnapshot.hpp"

// Reading the model lists of local model servers; the registry's discovery sends the requests.
namespace zelk::ZelkAILocalModelDiscovery {

// The address with every leading and trailing "/" removed (nothing else trimmed) and `path`
// appended; none when that is not an absolute URL.
std::optional<std::string> endpointURL(std::string_view base, std::string_view path);

// An Ollama "/api/tags" body: "models", an array of objects with a non-empty "name" and a
// numeric "size". None when the body does not have that shape; elements without a usable name
// are skipped one by one.
std::optional<std::vector<ZelkAIDiscoveredLocalModel>>
parseOllamaTags(std::string_view body, const ZelkAIModelCatalogDocument& catalog);
// An LM Studio "/models" body: "data", an array of objects with a non-empty "id".
std::optional<std::vector<ZelkAIDiscoveredLocalModel>>
parseLMStudioModels(std::string_view body, const ZelkAIModelCatalogDocument& catalog);

// A reported size as a 64-bit count of bytes: an integer or a finite whole-range number from 0
// up to (not including) 2^63; anything else is no size.
std::optional<std::int64_t> sizeInBytes(const json::Value& size);

} // namespace zelk::ZelkAILocalModelDiscovery
