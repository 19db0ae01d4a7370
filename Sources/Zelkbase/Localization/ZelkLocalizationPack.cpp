#include "Zelkbase/Localization/ZelkLocalizationPack.hpp"

namespace zelk {
namespace {

std::map<std::string, std::string> optionalStringMap(const json::Value& object, std::string_view key) {
    const json::Value* map = json::optionalObject(object, key);
    return map ? decodeFlatStrings(*map) : std::map<std::string, std::string>{};
}

json::Value encodeStringMap(const std::map<std::string, std::string>& map) {
    json::Value object = json::Value::object();
    for (const auto& [key, value] : map) {
        object[key] = value;
    }
    return object;
}

} // namespace

std::map<std::string, std::string> decodeFlatStrings(const json::Value& value) {
    if (!value.is_object()) {
        throw json::DecodeError("expected an object of strings");
    }
    std::map<std::string, std::string> result;
    for (const auto& [key, text] : value.items()) {
        result[key] = json::asString(text, key);
    }
    return result;
}

ZelkLocalizationPack ZelkLocalizationPack::fromJson(const json::Value& value) {
    if (!value.is_object()) {
        throw json::DecodeError("a language pack must be an object");
    }
    ZelkLocalizationPack pack;
    pack.code = json::optionalString(value, "code").value_or("");
    pack.nativeName = json::optionalString(value, "nativeName").value_or("");
    pack.englishName = json::optionalString(value, "englishName").value_or("");
    pack.isRTL = json::optionalBool(value, "isRTL").value_or(false);
    pack.strings = optionalStringMap(value, "strings");
    pack.templates = optionalStringMap(value, "templates");
    return pack;
}

json::Value ZelkLocalizationPack::toJson() const {
    json::Value object = json::Value::object();
    object["code"] = code;
    object["nativeName"] = nativeName;
    object["englishName"] = englishName;
    object["isRTL"] = isRTL;
    object["strings"] = encodeStringMap(strings);
    object["templates"] = encodeStringMap(templates);
    return object;
}

} // namespace zelk
