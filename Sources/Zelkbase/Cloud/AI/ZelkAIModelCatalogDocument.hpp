#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogRecords.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIProviderSpec.hpp"

namespace zelk {

// The whole model catalog as the maker's web host serves it. Decoding is all or nothing: one
// undecodable nested record fails the document, there is no per-entry skipping.
struct ZelkAIModelCatalogDocument {
    std::int64_t schemaVersion = 0;
    std::string catalogVersion;
    std::string updatedAt; // carried as text, never parsed
    std::int64_t ttlSeconds = 0;
    std::string source;
    std::vector<ZelkAIProviderSpec> providers;
    std::vector<ZelkAIModelSpec> models; // catalog order, the order every query returns

    // The first provider whose id equals `id` ignoring case (nothing trimmed).
    std::optional<ZelkAIProviderSpec> provider(std::string_view id) const;
    // The argument trimmed and lower-cased; the first model in document order whose id,
    // apiModelId or one of its aliases, lower-cased, equals it. None for a blank argument.
    std::optional<ZelkAIModelSpec> model(std::string_view idOrAlias) const;
    // Every model, in document order, that passes each test that applies: an absent or empty
    // text and a false flag apply no test. Provider and deployment compare ignoring case, the use
    // case exactly. (Named apart from the `models` list, which a C++ member function cannot share
    // its name with.)
    std::vector<ZelkAIModelSpec> modelsMatching(const std::optional<std::string>& providerId,
                                                const std::optional<std::string>& deployment,
                                                const std::optional<std::string>& recommendedFor,
                                                bool requiringToolCalling, bool requiringVision) const;

    static ZelkAIModelCatalogDocument fromJson(const json::Value& object);
    // From the bytes of a response body or a file; the error says why they are no catalog.
    static std::expected<ZelkAIModelCatalogDocument, std::string> decode(std::string_view bytes);
    json::Value toJson() const;
    friend bool operator==(const ZelkAIModelCatalogDocument&, const ZelkAIModelCatalogDocument&) = default;
};

} // namespace zelk
