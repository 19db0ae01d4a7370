#include "ZelkoraCore/Models/IndexedApplication.hpp"

#include <utility>

#include "ZelkoraCore/Models/HashCombine.hpp"

namespace zelkora {
namespace {

std::string makeIdentifier(const std::string& bundleID, const std::string& path) {
    return bundleID.empty() ? path : bundleID + "::" + path;
}

} // namespace

IndexedApplication::IndexedApplication(std::string name, std::string bundleID, std::string path,
                                       std::string version, bool isQuorraApp)
    : name(std::move(name)), bundleID(std::move(bundleID)), path(std::move(path)),
      version(std::move(version)), isQuorraApp(isQuorraApp) {}

std::string IndexedApplication::id() const {
    return decodedID_ ? *decodedID_ : makeIdentifier(bundleID, path);
}

std::string_view IndexedApplication::decodedID() const {
    return decodedID_ ? std::string_view(*decodedID_) : std::string_view();
}

bool operator==(const IndexedApplication& a, const IndexedApplication& b) {
    return a.name == b.name && a.bundleID == b.bundleID && a.path == b.path && a.version == b.version &&
           a.isQuorraApp == b.isQuorraApp && a.decodedID() == b.decodedID();
}

std::string IndexedApplication::frecencyKey() const { return "app:" + (bundleID.empty() ? path : bundleID); }

zelk::json::Value IndexedApplication::toJson() const {
    zelk::json::Value value = zelk::json::Value::object();
    value["id"] = id();
    value["name"] = name;
    value["bundleID"] = bundleID;
    value["path"] = path;
    value["version"] = version;
    value["isQuorraApp"] = isQuorraApp;
    return value;
}

IndexedApplication IndexedApplication::fromJson(const zelk::json::Value& value) {
    using namespace zelk::json;
    IndexedApplication app(requireString(value, "name"), requireString(value, "bundleID"), requireString(value, "path"),
                           requireString(value, "version"), requireBool(value, "isQuorraApp"));
    std::string id = requireString(value, "id");
    if (id != app.id()) {
        app.decodedID_ = std::make_shared<const std::string>(std::move(id));
    }
    return app;
}

} // namespace zelkora

std::size_t std::hash<zelkora::IndexedApplication>::operator()(const zelkora::IndexedApplication& app) const noexcept {
    std::size_t seed = 0;
    zelkora::hashCombine(seed, app.id());
    zelkora::hashCombine(seed, app.name);
    zelkora::hashCombine(seed, app.bundleID);
    zelkora::hashCombine(seed, app.path);
    zelkora::hashCombine(seed, app.version);
    zelkora::hashCombine(seed, app.isQuorraApp);
    return seed;
}
