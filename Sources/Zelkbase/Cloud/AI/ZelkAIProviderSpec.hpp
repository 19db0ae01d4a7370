#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogText.hpp"

namespace zelk {

// One provider of the model catalog: a service or a local server that runs models. Every key is
// required; the classification texts (deployment, apiFormat, authType, status) are free texts.
struct ZelkAIProviderSpec {
    std::string id;
    std::string name;
    std::string shortName;
    std::string deployment;
    std::string apiFormat;
    std::string defaultBaseUrl;
    std::string chatPath;
    std::string modelsPath;
    std::string authType;
    std::string authHeader;
    bool requiresApiKey = false;
    std::string apiKeyPrefix;
    std::string website;
    std::string apiKeyUrl;
    std::string docsUrl;
    std::string status;
    std::string accentColor;
    std::int64_t sortOrder = 0;
    ZelkAILocalizedText description;

    // `deployment`, fully lower-cased and untrimmed, is "local".
    bool isLocal() const;

    static ZelkAIProviderSpec fromJson(const json::Value& object);
    json::Value toJson() const;
    friend bool operator==(const ZelkAIProviderSpec&, const ZelkAIProviderSpec&) = default;
};

// Whether a deployment text marks something that runs on the user's machine.
bool isLocalDeployment(const std::string& deployment);

} // namespace zelk

template <> struct std::hash<zelk::ZelkAIProviderSpec> {
    std::size_t operator()(const zelk::ZelkAIProviderSpec& provider) const noexcept;
};
