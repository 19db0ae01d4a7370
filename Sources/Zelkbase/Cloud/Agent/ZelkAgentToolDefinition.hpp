#pragma once

#include <string>

#include "Zelkbase/Cloud/Agent/AnySendableValue.hpp"

namespace zelk {

// One tool that the host offers to the model; the schema stays structured, so nothing is parsed
// when it is sent.
struct ZelkAgentToolDefinition {
    ZelkAgentToolDefinition(std::string name, std::string description,
                            AnySendableValue::Object parameters = {})
        : name(std::move(name)), description(std::move(description)), parametersJSON(std::move(parameters)) {}

    std::string name;
    std::string description;
    AnySendableValue::Object parametersJSON;

    // {"type":"function","function":{"name","description","parameters"}}: one entry of a
    // chat-completions request's "tools".
    json::Value toOpenAIDictionary() const;

    friend bool operator==(const ZelkAgentToolDefinition&, const ZelkAgentToolDefinition&) = default;
};

// One call that the model asked for.
struct ZelkAgentToolCall {
    std::string id;
    std::string name;
    AnySendableValue::Object arguments;

    friend bool operator==(const ZelkAgentToolCall&, const ZelkAgentToolCall&) = default;
};

// What the host's executor reports for one call.
struct ZelkAgentToolResult {
    bool ok = false;
    std::string output;
    // The turn stops after this step and hands `output` to the user.
    bool requiresHumanAction = false;
    // The call carried a secret that its argument names do not show (text typed into a password
    // field): its step record shows no argument values.
    bool containsSecret = false;

    friend bool operator==(const ZelkAgentToolResult&, const ZelkAgentToolResult&) = default;
};

} // namespace zelk
