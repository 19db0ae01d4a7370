#include "ZelkoraCore/Models/IndexedApplication.hpp"

#include <utility>

#include "ZelkoraCore/Models/HashCombine.hpp"

namespace zelkora {
namespace {

std::string makeIdentifier(const std::string& bundleID, const std::string& path) {
    return bundleID.empty() ? path : bundleID + "::" + path;
}

} // namespace

IndexedApplication::IndexedApplication(std::string name, std::string bundleID, std::string path, std::string version,
                                       bool isQuorraApp)
    : id(makeIdentifier(bundleID, path)), name(std::move(name)), bundleID(std::move(bundleID)), path(std::move(path)),
      version(std::move(version)), isQuorraApp(isQuorraApp) {}

std::string IndexedApplication::frecencyKey() const { return "app:" + (bundleID.empty() ? path : bundleID); }

zelk::json::Value IndexedApplication::toJson() const {
    zelk::json::Value value = zelk::json::Value::object();
    value["id"] = id;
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
    app.id = requireString(value, "id");
    return app;
}

} // namespace zelkora

std::size_t std::hash<zelkora::IndexedApplication>::operator()(const zelkora::IndexedApplication& app) const noexcept {
    std::size_t seed = 0;
    zelkora::hashCombine(seed, app.id);
    zelkora::hashCombine(seed, app.name);
    zelkora::hashCombine(seed, app.bundleID);
    zelkora::hashCombine(seed, app.path);
    zelkora::hashCombine(seed, app.version);
    zelkora::hashCombine(seed, app.isQuorraApp);
    return seed;
}
