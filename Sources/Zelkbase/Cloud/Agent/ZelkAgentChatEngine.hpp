#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentToolDefinition.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// Runs one agent turn for a host app: the conversation and the host's tools go to the chat back
// end, every tool call the model asks for runs through the host's executor, and the results go
// back to the model until it answers in plain text, a tool asks for the user, or the step limit
// is reached.
class ZelkAgentChatEngine {
  public:
    struct NativeToolCalls {
        std::vector<ZelkAgentToolCall> calls;
        // The reply's "tool_calls" entries as received, usable ones or not.
        std::vector<json::Value> raw;
    };

    // The calls of a reply message in the chat-completions "tool_calls" form (arguments as JSON
    // text) or the Ollama form (arguments as an object). Never fails.
    static NativeToolCalls parseNativeToolCalls(const json::Value& message);
    // One call that a model without tool calling wrote as {"tool":…,"arguments":{…}} into its
    // reply, bare or in a fenced block marked json. Never fails.
    static std::optional<ZelkAgentToolCall> parseFallbackJSONToolCall(std::string_view text);
    // The one-line summary a step record carries: "name(a=1, b=…)" with at most two arguments in
    // key order. Values of secret-looking keys are masked, and so is every value when another
    // argument names a password field or `maskAllValues` is set (a host reported that the call
    // carried a secret, such as text typed into a password field).
    static std::string summarizeCall(const ZelkAgentToolCall& call, bool maskAllValues = false);
    // A short text for the user about an error that ended a turn.
    static std::string friendlyErrorMessage(const std::exception& error, ZelkLanguage language);

    // Whether an argument of this name holds a secret (password, token, key, cookie, session…).
    static bool isSecretArgumentName(std::string_view key);
};

} // namespace zelk
