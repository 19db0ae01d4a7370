#pragma once

#include <optional>
#include <string>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIProvider.hpp"

namespace zelk {

// One chat configuration: which back end, the full address of its chat endpoint (used exactly as
// stored) and the model named in every request. Host apps store it as JSON.
struct ZelkAIConfig {
    ZelkAIProvider provider = ZelkAIProvider::ollamaLocal;
    std::string endpointURL;
    std::string model;

    // Only an absent endpoint or model takes the provider's default, worked out now; a given
    // text is kept as it is, even when empty.
    explicit ZelkAIConfig(ZelkAIProvider provider, std::optional<std::string> endpointURL = std::nullopt,
                          std::optional<std::string> model = std::nullopt);

    // {"endpointURL", "model", "provider"}: all three are written, and all three are required
    // when decoding (json::DecodeError otherwise); nothing is filled in from the defaults.
    json::Value encode() const;
    static ZelkAIConfig decode(const json::Value& object);

    friend bool operator==(const ZelkAIConfig&, const ZelkAIConfig&) = default;
};

} // namespace zelk
