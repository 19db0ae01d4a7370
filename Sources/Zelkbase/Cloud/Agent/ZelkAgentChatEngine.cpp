#include "Zelkbase/Cloud/Agent/ZelkAgentChatEngine.hpp"

#include <algorithm>
#include <chrono>
#include <set>

#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClientError.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentSupport.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

namespace zelk {
namespace {

using agent_support::leadingGraphemes;
using agent_support::member;

json::Value message(std::string_view role, const std::string& content) {
    json::Value entry = json::Value::object();
    entry["role"] = role;
    entry["content"] = content;
    return entry;
}

[[noreturn]] void throwCancelled(const ZelkAIConfig& config) {
    const auto url = platform::HttpUrl::parse(config.endpointURL);
    const std::string host = url ? url->host : std::string("the chat service");
    throw ZelkAIClientError::transferFailed(platform::HttpError(platform::HttpErrorKind::cancelled, host,
                                                                "agent turn with " + host + " was cancelled"));
}

std::string replyText(const json::Value& content) {
    if (const auto* text = content.get_ptr<const std::string*>()) {
        return *text;
    }
    if (!content.is_array() || !std::all_of(content.begin(), content.end(),
                                            [](const json::Value& part) { return part.is_object(); })) {
        return {};
    }
    std::string joined;
    bool first = true;
    for (const auto& part : content) {
        const auto text = part.find("text");
        if (text == part.end() || !text->is_string()) {
            continue;
        }
        joined += (first ? "" : "\n") + text->get<std::string>();
        first = false;
    }
    return joined;
}

std::string refusedCallOutput(const ZelkAgentToolCall& call,
                              const std::vector<ZelkAgentToolDefinition>& tools) {
    std::string names;
    for (const auto& tool : tools) {
        names += (names.empty() ? "" : ", ") + tool.name;
    }
    return "Error: the tool \"" + call.name + "\" is not available in this conversation and was not run. " +
           (names.empty() ? std::string("No tools are available.") : "Available tools: " + names + ".");
}

} // namespace

ZelkAgentChatEngine::ZelkAgentChatEngine(std::shared_ptr<const platform::HttpClient> session,
                                         std::shared_ptr<ZelkCreditsAccountManager> accountManager,
                                         ZelkCreditsAccountStore* accountStore)
    : session_(session ? session : std::make_shared<const platform::HttpClient>()),
      client_(session_, std::move(accountManager), {}, {}, accountStore) {}

std::string ZelkAgentChatEngine::runAgentLoop(const std::string& systemPrompt,
                                              const std::vector<ZelkAgentChatMessage>& history,
                                              const std::string& userMessage,
                                              const std::vector<ZelkAgentToolDefinition>& tools,
                                              const ZelkAIConfig& config,
                                              const std::optional<std::string>& apiKey, int maxSteps,
                                              const StepCallback& onToolStep, const ToolExecutor& executeTool,
                                              platform::CancellationToken cancellation) const {
    json::Value conversation = json::Value::array();
    conversation.push_back(message("system", systemPrompt));
    const std::size_t first = history.size() > historyWindow ? history.size() - historyWindow : 0;
    for (std::size_t i = first; i < history.size(); ++i) {
        const auto& earlier = history[i];
        if (earlier.isError || unicode::trimWhitespaceAndNewlines(earlier.text).empty()) {
            continue;
        }
        conversation.push_back(message(rawValue(earlier.role()),
                                       leadingGraphemes(earlier.text, historyMessageCharacters).first));
    }
    conversation.push_back(message("user", userMessage));

    json::Value toolEntries = json::Value::array();
    std::set<std::string, std::less<>> offered;
    for (const auto& tool : tools) {
        toolEntries.push_back(tool.toOpenAIDictionary());
        offered.insert(tool.name);
    }
    const int stepLimit = std::clamp(maxSteps, 1, maxStepLimit);

    for (int step = 1; step <= stepLimit; ++step) {
        if (cancellation.isCancelled()) {
            throwCancelled(config);
        }
        SingleTurnResult reply =
            sendSingleTurn(conversation, toolEntries, config, apiKey, true, cancellation);
        std::vector<ZelkAgentToolCall> calls = std::move(reply.calls);
        if (calls.empty()) {
            auto written = parseFallbackJSONToolCall(reply.content);
            if (!written) {
                std::string answer = unicode::trimWhitespaceAndNewlines(reply.content);
                return answer.empty() ? zelkText("Done.", "Tamamlandı.", ZelkLanguage::current()) : answer;
            }
            calls.push_back(std::move(*written));
        }
        const bool native = !reply.raw.empty();
        json::Value assistant = json::Value::object();
        assistant["role"] = "assistant";
        if (native) {
            assistant["tool_calls"] = json::Value(reply.raw);
            if (!reply.content.empty()) {
                assistant["content"] = reply.content;
            }
        } else {
            assistant["content"] = reply.content;
        }
        conversation.push_back(std::move(assistant));

        std::optional<std::string> pendingAnswer;
        for (const auto& call : calls) {
            if (cancellation.isCancelled()) {
                throwCancelled(config);
            }
            // A name the host never offered is not run: a model (or text it read) cannot reach
            // tools outside this conversation's list.
            const bool isOffered = offered.contains(call.name);
            const ZelkAgentToolResult result =
                isOffered ? executeTool(call)
                          : ZelkAgentToolResult{false, refusedCallOutput(call, tools), false, false};
            auto [fedBack, cut] = leadingGraphemes(result.output, toolOutputCharacters);
            if (cut) {
                fedBack += "\n\u2026[truncated]";
            }
            const ZelkAgentStepRecord record{crypto::Uuid::random().value_or(crypto::Uuid{}), call.name,
                                             summarizeCall(call, result.containsSecret), result.ok,
                                             std::chrono::system_clock::now()};
            if (onToolStep) {
                onToolStep(record);
            }
            if (native) {
                json::Value entry = json::Value::object();
                entry["role"] = "tool";
                entry["tool_call_id"] = call.id;
                entry["name"] = call.name;
                entry["content"] = fedBack;
                conversation.push_back(std::move(entry));
            } else {
                conversation.push_back(message("user", "[Tool result for " + call.name + "]:\n" + fedBack));
            }
            if (result.requiresHumanAction) {
                pendingAnswer = result.output;
            }
        }
        if (pendingAnswer) {
            return *pendingAnswer;
        }
    }
    return zelkText(
        "Reached maximum tool steps for this turn. Ask a follow-up to continue.",
        "Bu tur için maksimum araç adımına ulaşıldı. Devam etmek için yeni bir talimat verebilirsiniz.",
        ZelkLanguage::current());
}

ZelkAgentChatEngine::SingleTurnResult
ZelkAgentChatEngine::sendSingleTurn(const json::Value& messages, const json::Value& tools,
                                    const ZelkAIConfig& config, const std::optional<std::string>& apiKey,
                                    bool allowTools, const platform::CancellationToken& cancellation) const {
    // The client's own one-shot request: the same address check, key and token rules, headers
    // and time limits. Only the body is the engine's.
    ZelkAIClient::Request request = client_.buildRequest("", "", config, apiKey, false);
    const bool sendsTools = allowTools && !tools.empty();
    json::Value body = json::Value::object();
    body["model"] = config.model;
    body["messages"] = messages;
    body["stream"] = false;
    if (sendsTools) {
        body["tools"] = tools;
        if (config.provider != ZelkAIProvider::ollamaLocal) {
            body["tool_choice"] = "auto";
        }
    }
    request.http.body = json::write(body, json::Style::compactOrdered);
    request.options.cancellation = cancellation;

    auto response = session_->send(request.http, request.options);
    if (!response) {
        if (response.error().kind() == platform::HttpErrorKind::notHttp) {
            throw ZelkAIClientError::emptyResponse();
        }
        throw ZelkAIClientError::transferFailed(std::move(response.error()));
    }
    if (response->status < 200 || response->status > 299) {
        // A local Ollama model without tool support refuses the tools; the turn goes on once
        // without them.
        if (config.provider == ZelkAIProvider::ollamaLocal && sendsTools && response->status == 400 &&
            unicode::lowercased(unicode::repairUtf8(response->body)).find("tool") != std::string::npos) {
            return sendSingleTurn(messages, json::Value::array(), config, apiKey, false, cancellation);
        }
        throw ZelkAIClient::parseHTTPError(static_cast<int>(response->status), response->body);
    }
    const auto parsed = parseOutsideJson(response->body);
    if (!parsed || !parsed->is_object()) {
        throw ZelkAIClientError::emptyResponse();
    }
    const json::Value& object = *parsed;
    if (config.provider == ZelkAIProvider::halveroCredits) {
        const auto balance = ZelkAIClient::extractBillingBalance(&*response, &object);
        if (!balance.isEmpty()) {
            client_.notifyBillingUpdate(balance);
        }
    }
    SingleTurnResult result;
    const auto readMessage = [&result](const json::Value& reply) {
        if (const json::Value* content = member(reply, "content")) {
            result.content = replyText(*content);
        }
        auto native = parseNativeToolCalls(reply);
        result.calls = std::move(native.calls);
        result.raw = std::move(native.raw);
    };
    const json::Value* choices = member(object, "choices");
    if (choices != nullptr && choices->is_array() && !choices->empty() &&
        std::all_of(choices->begin(), choices->end(), [](const json::Value& c) { return c.is_object(); })) {
        const json::Value& firstChoice = choices->front();
        const json::Value* reply = member(firstChoice, "message");
        if (!firstChoice.empty() && reply != nullptr && reply->is_object()) {
            readMessage(*reply);
            return result;
        }
    }
    if (const json::Value* reply = member(object, "message"); reply != nullptr && reply->is_object()) {
        if (const json::Value* content = member(*reply, "content");
            content != nullptr && content->is_string()) {
            result.content = content->get<std::string>();
        }
        auto native = parseNativeToolCalls(*reply);
        result.calls = std::move(native.calls);
        result.raw = std::move(native.raw);
        return result;
    }
    if (const json::Value* text = member(object, "response"); text != nullptr && text->is_string()) {
        result.content = text->get<std::string>();
        return result;
    }
    throw ZelkAIClientError::emptyResponse();
}

} // namespace zelk
