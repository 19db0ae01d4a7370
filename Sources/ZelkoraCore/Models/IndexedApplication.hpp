#pragma once

#include <cstddef>
#include <string>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelkora {

// One installed application. `id` is bundle identifier + "::" + path, or the path alone when the
// bundle identifier is empty; two copies of one app thus differ in `id` but share a recency key.
struct IndexedApplication {
    IndexedApplication(std::string name, std::string bundleID, std::string path, std::string version,
                       bool isQuorraApp);

    std::string id;
    std::string name;
    std::string bundleID;
    std::string path;
    std::string version;
    bool isQuorraApp = false;

    std::string frecencyKey() const;

    zelk::json::Value toJson() const;
    // Strict; keeps "id" as stored.
    static IndexedApplication fromJson(const zelk::json::Value& value);

    friend bool operator==(const IndexedApplication&, const IndexedApplication&) = default;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::IndexedApplication> {
    std::size_t operator()(const zelkora::IndexedApplication& app) const noexcept;
};
