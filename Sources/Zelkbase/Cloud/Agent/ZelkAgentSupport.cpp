#include "Zelkbase/Cloud/Agent/ZelkAgentSupport.hpp"

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk::agent_support {

const json::Value* member(const json::Value& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

const std::string* stringMember(const json::Value& object, std::string_view key) {
    const json::Value* value = member(object, key);
    return value == nullptr ? nullptr : value->get_ptr<const std::string*>();
}

std::pair<std::string, bool> leadingGraphemes(const std::string& text, std::size_t limit) {
    auto prefix = unicode::leadingGraphemes(text, limit);
    if (!prefix.cut) {
        return {text, false};
    }
    return {std::move(prefix.text), true};
}

} // namespace zelk::agent_support
