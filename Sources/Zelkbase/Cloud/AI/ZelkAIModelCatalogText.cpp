#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogText.hpp"

#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogCoding.hpp"

namespace zelk {

namespace cc = catalogcoding;

std::string ZelkAILocalizedText::resolved(ZelkLanguage language) const {
    if (language.value == ZelkLanguage::tr) {
        return tr.empty() ? en : tr;
    }
    return en.empty() ? tr : en;
}

ZelkAILocalizedText ZelkAILocalizedText::fromJson(const json::Value& object) {
    cc::requireRecord(object, "localized text");
    return {json::requireString(object, "tr"), json::requireString(object, "en")};
}

json::Value ZelkAILocalizedText::toJson() const {
    json::Value out = json::Value::object();
    out["tr"] = tr;
    out["en"] = en;
    return out;
}

std::vector<std::string> ZelkAILocalizedList::resolved(ZelkLanguage language) const {
    if (language.value == ZelkLanguage::tr) {
        return tr.empty() ? en : tr;
    }
    return en.empty() ? tr : en;
}

ZelkAILocalizedList ZelkAILocalizedList::fromJson(const json::Value& object) {
    cc::requireRecord(object, "localized list");
    return {cc::requireStrings(object, "tr"), cc::requireStrings(object, "en")};
}

json::Value ZelkAILocalizedList::toJson() const {
    json::Value out = json::Value::object();
    out["tr"] = tr;
    out["en"] = en;
    return out;
}

} // namespace zelk

std::size_t
std::hash<zelk::ZelkAILocalizedText>::operator()(const zelk::ZelkAILocalizedText& text) const noexcept {
    return zelk::catalogcoding::Hasher().add(text.tr).add(text.en).value();
}

std::size_t
std::hash<zelk::ZelkAILocalizedList>::operator()(const zelk::ZelkAILocalizedList& list) const noexcept {
    return zelk::catalogcoding::Hasher().add(list.tr).add(list.en).value();
}
