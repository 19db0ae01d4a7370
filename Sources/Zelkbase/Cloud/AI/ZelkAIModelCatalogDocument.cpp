#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogDocument.hpp"

#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogCoding.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

namespace zelk {

namespace cc = catalogcoding;

ZelkAIModelCatalogDocument ZelkAIModelCatalogDocument::fromJson(const json::Value& object) {
    cc::requireRecord(object, "model catalog");
    ZelkAIModelCatalogDocument out;
    out.schemaVersion = json::requireInt64(object, "schemaVersion");
    out.catalogVersion = json::requireString(object, "catalogVersion");
    out.updatedAt = json::requireString(object, "updatedAt");
    out.ttlSeconds = json::requireInt64(object, "ttlSeconds");
    out.source = json::requireString(object, "source");
    out.providers = cc::requireRecords<ZelkAIProviderSpec>(object, "providers");
    out.models = cc::requireRecords<ZelkAIModelSpec>(object, "models");
    return out;
}

std::expected<ZelkAIModelCatalogDocument, std::string>
ZelkAIModelCatalogDocument::decode(std::string_view bytes) {
    auto parsed = parseOutsideJsonExplained(bytes);
    if (!parsed) {
        return std::unexpected("the model catalog is not JSON: " + parsed.error());
    }
    try {
        return fromJson(*parsed);
    } catch (const json::DecodeError& error) {
        return std::unexpected("the model catalog cannot be read: " + error.message);
    }
}

json::Value ZelkAIModelCatalogDocument::toJson() const {
    json::Value out = json::Value::object();
    out["schemaVersion"] = schemaVersion;
    out["catalogVersion"] = catalogVersion;
    out["updatedAt"] = updatedAt;
    out["ttlSeconds"] = ttlSeconds;
    out["source"] = source;
    out["providers"] = cc::encodeRecords(providers);
    out["models"] = cc::encodeRecords(models);
    return out;
}

} // namespace zelk
