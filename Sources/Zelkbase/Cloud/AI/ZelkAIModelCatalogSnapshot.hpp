#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogDocument.hpp"

namespace zelk {

// Where the current catalog was loaded from; decoded strictly from its exact raw values.
struct ZelkAICatalogOrigin {
    enum Value { remote, localCache, bundled };

    constexpr ZelkAICatalogOrigin(Value v) : value(v) {}

    std::string_view rawValue() const;
    static std::optional<ZelkAICatalogOrigin> fromRawValue(std::string_view raw);
    static std::span<const ZelkAICatalogOrigin> allCases();

    friend bool operator==(ZelkAICatalogOrigin, ZelkAICatalogOrigin) = default;

    Value value;
};

// The registry's record of the last check and download: the content of "sync-meta.json".
struct ZelkAIModelSyncMeta {
    std::optional<std::string> etag;
    std::optional<std::string> lastSyncedAt;  // ISO 8601
    std::optional<std::string> lastCheckedAt; // ISO 8601; the freshness test reads it
    std::string sourceUrl;
    std::optional<std::string> catalogVersion;
    ZelkAICatalogOrigin origin = ZelkAICatalogOrigin::bundled;

    static ZelkAIModelSyncMeta fromJson(const json::Value& object);
    json::Value toJson() const;
    friend bool operator==(const ZelkAIModelSyncMeta&, const ZelkAIModelSyncMeta&) = default;
};

// A model that a local model server reports as installed; never stored or sent.
struct ZelkAIDiscoveredLocalModel {
    std::string id; // the server's prefix, "/", the server's model name
    std::string providerId;
    std::string apiModelId;
    std::string displayName;
    std::optional<std::int64_t> sizeBytes;
    std::optional<ZelkAIModelSpec> catalogMatch;

    friend bool operator==(const ZelkAIDiscoveredLocalModel&, const ZelkAIDiscoveredLocalModel&) = default;
};

struct ZelkAIModelCatalogSnapshot {
    ZelkAIModelCatalogDocument document;
    ZelkAIModelSyncMeta meta;
    std::vector<ZelkAIDiscoveredLocalModel> discoveredLocalModels;

    friend bool operator==(const ZelkAIModelCatalogSnapshot&, const ZelkAIModelCatalogSnapshot&) = default;
};

} // namespace zelk

template <> struct std::hash<zelk::ZelkAICatalogOrigin> {
    std::size_t operator()(zelk::ZelkAICatalogOrigin origin) const noexcept {
        return static_cast<std::size_t>(origin.value);
    }
};
