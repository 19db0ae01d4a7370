#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogCoding.hpp"

namespace zelk::catalogcoding {

void requireRecord(const json::Value& value, std::string_view what) {
    if (!value.is_object()) {
        throw json::DecodeError(std::string(what) + " is not a JSON object");
    }
}

std::vector<std::string> requireStrings(const json::Value& object, std::string_view key) {
    const json::Value& array = json::requireArray(object, key);
    std::vector<std::string> out;
    out.reserve(array.size());
    for (const json::Value& element : array) {
        out.push_back(json::asString(element, key));
    }
    return out;
}

} // namespace zelk::catalogcoding
