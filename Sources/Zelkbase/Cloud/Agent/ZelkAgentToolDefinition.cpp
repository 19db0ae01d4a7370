#include "Zelkbase/Cloud/Agent/ZelkAgentToolDefinition.hpp"

namespace zelk {

json::Value ZelkAgentToolDefinition::toOpenAIDictionary() const {
    json::Value function = json::Value::object();
    function["name"] = name;
    function["description"] = description;
    function["parameters"] = AnySendableValue::foundationOf(parametersJSON);
    json::Value entry = json::Value::object();
    entry["type"] = "function";
    entry["function"] = std::move(function);
    return entry;
}

} // namespace zelk
