#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelkora {

// One installed application. `id()` is bundle identifier + "::" + path, or the path alone when
// the bundle identifier is empty; two copies of one app thus differ in `id()` but share a recency
// key.
struct IndexedApplication {
    IndexedApplication(std::string name, std::string bundleID, std::string path, std::string version,
                       bool isQuorraApp);

    // Worked out when asked rather than stored: a resident index holds tens of thousands of these,
    // and the identifier would repeat the two fields it is made of. Only a record decoded with
    // another identifier keeps that one.
    std::string id() const;
    std::string name;
    std::string bundleID;
    std::string path;
    std::string version;
    bool isQuorraApp = false;

    std::string frecencyKey() const;

    zelk::json::Value toJson() const;
    // Strict; keeps "id" as stored.
    static IndexedApplication fromJson(const zelk::json::Value& value);

    friend bool operator==(const IndexedApplication& a, const IndexedApplication& b);

  private:
    std::string_view decodedID() const;

    // Shared between copies; set only when it differs from the worked-out identifier.
    std::shared_ptr<const std::string> decodedID_;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::IndexedApplication> {
    std::size_t operator()(const zelkora::IndexedApplication& app) const noexcept;
};
