#include "Zelkbase/Cloud/AI/ZelkAIProviderSpec.hpp"

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogCoding.hpp"

namespace zelk {

namespace cc = catalogcoding;

bool isLocalDeployment(const std::string& deployment) {
    return unicode::lowercased(deployment) == "local";
}

bool ZelkAIProviderSpec::isLocal() const {
    return isLocalDeployment(deployment);
}

ZelkAIProviderSpec ZelkAIProviderSpec::fromJson(const json::Value& object) {
    cc::requireRecord(object, "provider");
    ZelkAIProviderSpec out;
    out.id = json::requireString(object, "id");
    out.name = json::requireString(object, "name");
    out.shortName = json::requireString(object, "shortName");
    out.deployment = json::requireString(object, "deployment");
    out.apiFormat = json::requireString(object, "apiFormat");
    out.defaultBaseUrl = json::requireString(object, "defaultBaseUrl");
    out.chatPath = json::requireString(object, "chatPath");
    out.modelsPath = json::requireString(object, "modelsPath");
    out.authType = json::requireString(object, "authType");
    out.authHeader = json::requireString(object, "authHeader");
    out.requiresApiKey = json::requireBool(object, "requiresApiKey");
    out.apiKeyPrefix = json::requireString(object, "apiKeyPrefix");
    out.website = json::requireString(object, "website");
    out.apiKeyUrl = json::requireString(object, "apiKeyUrl");
    out.docsUrl = json::requireString(object, "docsUrl");
    out.status = json::requireString(object, "status");
    out.accentColor = json::requireString(object, "accentColor");
    out.sortOrder = json::requireInt64(object, "sortOrder");
    out.description = cc::requireNested<ZelkAILocalizedText>(object, "description");
    return out;
}

json::Value ZelkAIProviderSpec::toJson() const {
    json::Value out = json::Value::object();
    out["id"] = id;
    out["name"] = name;
    out["shortName"] = shortName;
    out["deployment"] = deployment;
    out["apiFormat"] = apiFormat;
    out["defaultBaseUrl"] = defaultBaseUrl;
    out["chatPath"] = chatPath;
    out["modelsPath"] = modelsPath;
    out["authType"] = authType;
    out["authHeader"] = authHeader;
    out["requiresApiKey"] = requiresApiKey;
    out["apiKeyPrefix"] = apiKeyPrefix;
    out["website"] = website;
    out["apiKeyUrl"] = apiKeyUrl;
    out["docsUrl"] = docsUrl;
    out["status"] = status;
    out["accentColor"] = accentColor;
    out["sortOrder"] = sortOrder;
    out["description"] = description.toJson();
    return out;
}

} // namespace zelk

std::size_t
std::hash<zelk::ZelkAIProviderSpec>::operator()(const zelk::ZelkAIProviderSpec& p) const noexcept {
    return zelk::catalogcoding::Hasher()
        .add(p.id)
        .add(p.name)
        .add(p.shortName)
        .add(p.deployment)
        .add(p.apiFormat)
        .add(p.defaultBaseUrl)
        .add(p.chatPath)
        .add(p.modelsPath)
        .add(p.authType)
        .add(p.authHeader)
        .add(p.requiresApiKey)
        .add(p.apiKeyPrefix)
        .add(p.website)
        .add(p.apiKeyUrl)
        .add(p.docsUrl)
        .add(p.status)
        .add(p.accentColor)
        .add(p.sortOrder)
        .add(p.description)
        .value();
}
