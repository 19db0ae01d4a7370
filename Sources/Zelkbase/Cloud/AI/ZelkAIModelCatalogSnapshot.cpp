#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogSnapshot.hpp"

#include "ZelkPlatform/Base/EnumTable.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogCoding.hpp"

namespace zelk {
namespace {

constexpr auto kOrigins = platform::EnumTable<ZelkAICatalogOrigin, 3>({"remote", "localCache", "bundled"});

} // namespace

namespace cc = catalogcoding;

std::string_view ZelkAICatalogOrigin::rawValue() const {
    return kOrigins.rawValue(*this);
}

std::optional<ZelkAICatalogOrigin> ZelkAICatalogOrigin::fromRawValue(std::string_view raw) {
    return kOrigins.fromRawValue(raw);
}

std::span<const ZelkAICatalogOrigin> ZelkAICatalogOrigin::allCases() {
    return kOrigins.allCases();
}

ZelkAIModelSyncMeta ZelkAIModelSyncMeta::fromJson(const json::Value& object) {
    cc::requireRecord(object, "sync record");
    ZelkAIModelSyncMeta out;
    out.etag = json::optionalString(object, "etag");
    out.lastSyncedAt = json::optionalString(object, "lastSyncedAt");
    out.lastCheckedAt = json::optionalString(object, "lastCheckedAt");
    out.sourceUrl = json::requireString(object, "sourceUrl");
    out.catalogVersion = json::optionalString(object, "catalogVersion");
    const std::string origin = json::requireString(object, "origin");
    const auto decoded = ZelkAICatalogOrigin::fromRawValue(origin);
    if (!decoded) {
        throw json::DecodeError("unknown catalog origin \"" + origin + "\"");
    }
    out.origin = *decoded;
    return out;
}

json::Value ZelkAIModelSyncMeta::toJson() const {
    json::Value out = json::Value::object();
    cc::putOptional(out, "etag", etag);
    cc::putOptional(out, "lastSyncedAt", lastSyncedAt);
    cc::putOptional(out, "lastCheckedAt", lastCheckedAt);
    out["sourceUrl"] = sourceUrl;
    cc::putOptional(out, "catalogVersion", catalogVersion);
    out["origin"] = kOrigins.toJson(origin);
    return out;
}

} // namespace zelk
