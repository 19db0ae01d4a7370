#include "ZelkoraCore/Models/LaunchPersistedState.hpp"

namespace zelkora {

zelk::json::Value LaunchPersistedState::toJson() const {
    zelk::json::Value value = zelk::json::Value::object();
    value["config"] = config.toJson();
    zelk::json::Value snippetArray = zelk::json::Value::array();
    for (const auto& snippet : snippets) {
        snippetArray.push_back(snippet.toJson());
    }
    value["snippets"] = std::move(snippetArray);
    zelk::json::Value webArray = zelk::json::Value::array();
    for (const auto& shortcut : webSearches) {
        webArray.push_back(shortcut.toJson());
    }
    value["webSearches"] = std::move(webArray);
    zelk::json::Value table = zelk::json::Value::object();
    // The keys of the map are distinct already: appended, not looked up, since an ordered JSON
    // object finds a key by a linear search and the table can hold tens of thousands.
    auto& members = table.get_ref<zelk::json::Value::object_t&>();
    members.reserve(frecency.size());
    for (const auto& [key, record] : frecency) {
        members.emplace_back(key, record.toJson());
    }
    value["frecency"] = std::move(table);
    return value;
}

LaunchPersistedState LaunchPersistedState::fromJson(const zelk::json::Value& value) {
    using namespace zelk::json;
    LaunchPersistedState state;
    state.config = LaunchConfig::fromJson(requireObject(value, "config"));
    for (const auto& element : requireArray(value, "snippets")) {
        state.snippets.push_back(TextExpansionSnippet::fromJson(element));
    }
    for (const auto& element : requireArray(value, "webSearches")) {
        state.webSearches.push_back(WebSearchShortcut::fromJson(element));
    }
    for (const auto& [key, record] : requireObject(value, "frecency").items()) {
        state.frecency.insert_or_assign(key, FrecencyRecord::fromJson(record));
    }
    return state;
}

} // namespace zelkora
