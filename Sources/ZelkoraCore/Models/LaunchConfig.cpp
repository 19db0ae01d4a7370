#include "ZelkoraCore/Models/LaunchConfig.hpp"

#include <string>

namespace zelkora {
namespace {

// The key must be there; what it holds is for the caller to judge.
const zelk::json::Value& requirePresent(const zelk::json::Value& object, const char* key) {
    if (!object.is_object() || !object.contains(key)) {
        throw zelk::json::DecodeError(std::string("missing key \"") + key + "\"");
    }
    return object.at(key);
}

} // namespace

LaunchConfig LaunchConfig::defaults() {
    LaunchConfig config;
    config.language = zelk::ZelkLanguage::current();
    return config;
}

zelk::json::Value LaunchConfig::toJson() const {
    zelk::json::Value value = zelk::json::Value::object();
    value["palette"] = palette.toJson();
    value["paletteHotkeyEnabled"] = paletteHotkeyEnabled;
    value["expanderEnabled"] = expanderEnabled;
    value["showSuiteFirst"] = showSuiteFirst;
    value["language"] = language.toJson();
    value["liveCurrencyRefreshEnabled"] = liveCurrencyRefreshEnabled;
    return value;
}

LaunchConfig LaunchConfig::fromJson(const zelk::json::Value& value) {
    using namespace zelk::json;
    LaunchConfig config;
    config.palette = zelk::ZelkProductPalette::fromJson(requireString(value, "palette"));
    config.paletteHotkeyEnabled = requireBool(value, "paletteHotkeyEnabled");
    config.expanderEnabled = requireBool(value, "expanderEnabled");
    config.showSuiteFirst = requireBool(value, "showSuiteFirst");
    config.language = zelk::ZelkLanguage::fromJson(requirePresent(value, "language"));
    config.liveCurrencyRefreshEnabled = requireBool(value, "liveCurrencyRefreshEnabled");
    return config;
}

} // namespace zelkora
