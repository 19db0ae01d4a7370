#include "ZelkoraCore/Models/TextExpansionSnippet.hpp"

#include "ZelkoraCore/Models/HashCombine.hpp"
#include "ZelkoraCore/Models/ModelCoding.hpp"

namespace zelkora {

std::string TextExpansionSnippet::frecencyKey() const { return "snippet:" + id.string(); }

zelk::json::Value TextExpansionSnippet::toJson() const {
    zelk::json::Value value = zelk::json::Value::object();
    value["id"] = id.string();
    value["trigger"] = trigger;
    value["title"] = title;
    value["template"] = templateText;
    value["usageCount"] = usageCount;
    value["isEnabled"] = isEnabled;
    return value;
}

TextExpansionSnippet TextExpansionSnippet::fromJson(const zelk::json::Value& value) {
    using namespace zelk::json;
    TextExpansionSnippet snippet;
    snippet.id = requireUuid(value, "id");
    snippet.trigger = requireString(value, "trigger");
    snippet.title = requireString(value, "title");
    snippet.templateText = requireString(value, "template");
    snippet.usageCount = requireInt64(value, "usageCount");
    snippet.isEnabled = requireBool(value, "isEnabled");
    return snippet;
}

} // namespace zelkora

std::size_t std::hash<zelkora::TextExpansionSnippet>::operator()(
    const zelkora::TextExpansionSnippet& snippet) const noexcept {
    std::size_t seed = 0;
    zelkora::hashCombine(seed, zelkora::uuidHash(snippet.id));
    zelkora::hashCombine(seed, snippet.trigger);
    zelkora::hashCombine(seed, snippet.title);
    zelkora::hashCombine(seed, snippet.templateText);
    zelkora::hashCombine(seed, snippet.usageCount);
    zelkora::hashCombine(seed, snippet.isEnabled);
    return seed;
}
