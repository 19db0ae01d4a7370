#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/CancellationToken.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Net/HttpClient.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClient.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIConfig.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentChatMessage.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentToolDefinition.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

class ZelkCreditsAccountManager;
class ZelkCreditsAccountStore;

// Runs one agent turn for a host app: the conversation and the host's tools go to the chat back
// end, every tool call the model asks for runs through the host's executor, and the results go
// back to the model until it answers in plain text, a tool asks for the user, or the step limit
// is reached.
//
// Requests follow the chat client's one-shot rules (address, key and account token, headers, time
// limits) with the tool fields added. Only the tools the host offered are ever run: a call of
// any other name gets an error result for the model instead.
class ZelkAgentChatEngine {
  public:
    // Both are called on the turn's thread and must be safe to call from any thread.
    using StepCallback = std::function<void(const ZelkAgentStepRecord&)>;
    using ToolExecutor = std::function<ZelkAgentToolResult(const ZelkAgentToolCall&)>;

    static constexpr std::size_t historyWindow = 10;
    static constexpr std::size_t historyMessageCharacters = 2400;
    static constexpr std::size_t toolOutputCharacters = 6000;
    static constexpr int maxStepLimit = 14;

    // `accountStore` (the shared store when none) receives the gateway's live balance.
    ZelkAgentChatEngine(std::shared_ptr<const platform::HttpClient> session,
                        std::shared_ptr<ZelkCreditsAccountManager> accountManager,
                        ZelkCreditsAccountStore* accountStore = nullptr);

    // One agent turn on the calling thread; returns its final text. Throws ZelkAIClientError
    // (`transferFailed` for no answer, or cancelled through `cancellation` before a request or a
    // tool call) or json::EncodeError for texts that are not UTF-8.
    std::string runAgentLoop(const std::string& systemPrompt,
                             const std::vector<ZelkAgentChatMessage>& history, const std::string& userMessage,
                             const std::vector<ZelkAgentToolDefinition>& tools, const ZelkAIConfig& config,
                             const std::optional<std::string>& apiKey, int maxSteps,
                             const StepCallback& onToolStep, const ToolExecutor& executeTool,
                             platform::CancellationToken cancellation = platform::CancellationToken()) const;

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

  private:
    struct SingleTurnResult {
        std::string content;
        std::vector<ZelkAgentToolCall> calls;
        std::vector<json::Value> raw;
    };
    SingleTurnResult sendSingleTurn(const json::Value& messages, const json::Value& tools,
                                    const ZelkAIConfig& config, const std::optional<std::string>& apiKey,
                                    bool allowTools, const platform::CancellationToken& cancellation) const;

    std::shared_ptr<const platform::HttpClient> session_;
    // Builds each request exactly as the client's one-shot request, and delivers balances.
    ZelkAIClient client_;
};

} // namespace zelk
