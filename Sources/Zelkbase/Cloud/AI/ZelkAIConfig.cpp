#include "Zelkbase/Cloud/AI/ZelkAIConfig.hpp"

#include <utility>

namespace zelk {

ZelkAIConfig::ZelkAIConfig(ZelkAIProvider provider, std::optional<std::string> endpointURL,
                           std::optional<std::string> model)
    : provider(provider), endpointURL(endpointURL ? std::move(*endpointURL) : provider.defaultEndpoint()),
      model(model ? std::move(*model) : std::string(provider.defaultModel())) {}

json::Value ZelkAIConfig::encode() const {
    json::Value object = json::Value::object();
    object["provider"] = provider.toJson();
    object["endpointURL"] = endpointURL;
    object["model"] = model;
    return object;
}

ZelkAIConfig ZelkAIConfig::decode(const json::Value& object) {
    const std::string raw = json::requireString(object, "provider");
    const auto provider = ZelkAIProvider::fromRawValue(raw);
    if (!provider) {
        throw json::DecodeError("unknown AI provider \"" + raw + "\"");
    }
    return ZelkAIConfig(*provider, json::requireString(object, "endpointURL"),
                        json::requireString(object, "model"));
}

} // namespace zelk
