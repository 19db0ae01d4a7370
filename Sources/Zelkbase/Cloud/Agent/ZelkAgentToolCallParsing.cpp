// The engine's reply parsers, call summaries and error texts.
#include <algorithm>
#include <array>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Net/HttpError.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClientError.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentChatEngine.hpp"
#include "Zelkbase/Cloud/Agent/ZelkAgentSupport.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

namespace zelk {
namespace {

std::string newCallId() {
    return crypto::Uuid::random().value_or(crypto::Uuid{}).string();
}

bool contains(std::string_view text, std::string_view needle) {
    return text.find(needle) != std::string_view::npos;
}

AnySendableValue::Object argumentsOf(const json::Value& function) {
    const json::Value* found = agent_support::member(function, "arguments");
    if (found == nullptr) {
        return {};
    }
    if (found->is_string()) {
        const auto parsed = parseOutsideJson(found->get_ref<const std::string&>());
        if (parsed && parsed->is_object()) {
            return AnySendableValue::objectFromFoundation(*parsed);
        }
    }
    if (found->is_object()) {
        return AnySendableValue::objectFromFoundation(*found);
    }
    return {};
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// "1234" is LM Studio's port only where it stands as a port (":1234" in an address) or as a
// number of its own in a text about connecting: a balance or an order number is not a server.
bool mentionsLMStudioPort(std::string_view lower) {
    const bool aboutConnecting = contains(lower, "connect");
    for (std::size_t at = lower.find("1234"); at != std::string_view::npos; at = lower.find("1234", at + 1)) {
        const bool digitAfter = at + 4 < lower.size() && isDigit(lower[at + 4]);
        if (digitAfter) {
            continue;
        }
        const char before = at == 0 ? ' ' : lower[at - 1];
        if (before == ':' || (aboutConnecting && !isDigit(before) && before != '.' && before != ',')) {
            return true;
        }
    }
    return false;
}

// The platform's failure behind `error`: the error itself, or the cause the chat client kept.
const platform::HttpError* transferFailure(const std::exception& error) {
    if (const auto* client = dynamic_cast<const ZelkAIClientError*>(&error); client && client->cause()) {
        return &*client->cause();
    }
    return dynamic_cast<const platform::HttpError*>(&error);
}

bool isUnreachableLocalServer(const std::exception& error) {
    const platform::HttpError* http = transferFailure(error);
    if (http == nullptr) {
        return false;
    }
    const auto kind = http->kind();
    return (kind == platform::HttpErrorKind::couldNotConnect ||
            kind == platform::HttpErrorKind::connectTimedOut) &&
           platform::isLoopbackHost(http->host());
}

} // namespace

ZelkAgentChatEngine::NativeToolCalls ZelkAgentChatEngine::parseNativeToolCalls(const json::Value& message) {
    NativeToolCalls result;
    if (!message.is_object()) {
        return result;
    }
    const json::Value* list = agent_support::member(message, "tool_calls");
    if (list == nullptr || !list->is_array() ||
        !std::all_of(list->begin(), list->end(),
                     [](const json::Value& entry) { return entry.is_object(); })) {
        return result;
    }
    for (const auto& entry : *list) {
        const json::Value* function = agent_support::member(entry, "function");
        const json::Value* name = function == nullptr ? nullptr : agent_support::member(*function, "name");
        if (name == nullptr || !name->is_string()) {
            // Echoed back without a tool answer, an entry that names no tool would make a strict
            // server refuse the next request: it is left out of the history too.
            continue;
        }
        const json::Value* id = agent_support::member(entry, "id");
        ZelkAgentToolCall call;
        call.id = id != nullptr && id->is_string() ? id->get<std::string>() : newCallId();
        call.name = name->get<std::string>();
        call.arguments = argumentsOf(*function);
        // The echoed entry carries the id its tool answer will name.
        json::Value echoed = entry;
        echoed["id"] = call.id;
        result.raw.push_back(std::move(echoed));
        result.calls.push_back(std::move(call));
    }
    return result;
}

std::optional<ZelkAgentToolCall> ZelkAgentChatEngine::parseFallbackJSONToolCall(std::string_view text) {
    const std::string trimmed = unicode::trimWhitespaceAndNewlines(text);
    if (!contains(trimmed, "\"tool\"")) {
        return std::nullopt;
    }
    std::string candidate;
    const std::string_view fence = "```json";
    const auto open = trimmed.find(fence);
    const auto close =
        open == std::string::npos ? std::string::npos : trimmed.find("```", open + fence.size());
    if (close != std::string::npos) {
        const auto start = open + fence.size();
        candidate =
            unicode::trimWhitespaceAndNewlines(std::string_view(trimmed).substr(start, close - start));
    } else if (trimmed.size() >= 2 && trimmed.front() == '{' && trimmed.back() == '}') {
        candidate = trimmed;
    } else {
        return std::nullopt;
    }
    const auto parsed = parseOutsideJson(candidate);
    if (!parsed || !parsed->is_object()) {
        return std::nullopt;
    }
    const json::Value* tool = agent_support::member(*parsed, "tool");
    if (tool == nullptr || !tool->is_string()) {
        return std::nullopt;
    }
    std::string name = unicode::trimWhitespaceAndNewlines(tool->get_ref<const std::string&>());
    if (name.empty()) {
        return std::nullopt;
    }
    ZelkAgentToolCall call;
    call.id = newCallId();
    call.name = std::move(name);
    const json::Value* arguments = agent_support::member(*parsed, "arguments");
    if (arguments != nullptr && arguments->is_object()) {
        call.arguments = AnySendableValue::objectFromFoundation(*arguments);
    }
    return call;
}

bool ZelkAgentChatEngine::isSecretArgumentName(std::string_view key) {
    static constexpr std::array<std::string_view, 11> markers = {
        "password", "passwd",        "secret",     "token",  "api_key", "apikey",
        "api-key",  "authorization", "credential", "cookie", "session"};
    const std::string lower = unicode::lowercased(key);
    return std::any_of(markers.begin(), markers.end(),
                       [&](std::string_view m) { return contains(lower, m); });
}

std::string ZelkAgentChatEngine::summarizeCall(const ZelkAgentToolCall& call, bool maskAllValues) {
    if (call.arguments.empty()) {
        return call.name;
    }
    // A value aimed at a password field ("input[type=password]", "#password") is a secret
    // whatever its own key is called.
    const bool aimsAtPasswordField =
        std::any_of(call.arguments.begin(), call.arguments.end(), [](const auto& entry) {
            const auto* text = entry.second.asString();
            return text != nullptr && (contains(unicode::lowercased(*text), "password") ||
                                       contains(unicode::lowercased(*text), "passwd"));
        });
    std::string summary = call.name + "(";
    std::size_t shown = 0;
    for (const auto& [key, value] : call.arguments) { // a std::map: ascending key order
        if (shown == 2) {
            break;
        }
        std::string text;
        const bool valueNamesField = aimsAtPasswordField && value.asString() != nullptr &&
                                     (contains(unicode::lowercased(*value.asString()), "password") ||
                                      contains(unicode::lowercased(*value.asString()), "passwd"));
        if (isSecretArgumentName(key) || maskAllValues || (aimsAtPasswordField && !valueNamesField)) {
            text = "\u2022\u2022\u2022\u2022";
        } else {
            auto [shownText, cut] =
                agent_support::leadingGraphemes(value.stringValue().value_or("\u2026"), 36);
            text = cut ? shownText + "\u2026" : shownText;
        }
        summary += (shown == 0 ? "" : ", ") + key + "=" + text;
        ++shown;
    }
    return summary + ")";
}

std::string ZelkAgentChatEngine::friendlyErrorMessage(const std::exception& error, ZelkLanguage language) {
    // A failed transfer is told by its cause, as any error from outside the client is.
    const auto* client = dynamic_cast<const ZelkAIClientError*>(&error);
    if (client != nullptr && client->kind() != ZelkAIClientError::Kind::transferFailed) {
        return client->localizedDescription(language);
    }
    const std::string description = error.what();
    const std::string lower = unicode::lowercased(description);
    if (isUnreachableLocalServer(error) || contains(lower, "11434") || mentionsLMStudioPort(lower) ||
        contains(lower, "could not connect") || contains(lower, "couldn't connect") ||
        contains(lower, "connection refused")) {
        return zelkText(
            "Could not reach your local AI server (Ollama / LM Studio). Start it or switch to Halvero "
            "Credits in AI Settings.",
            "Yerel AI motoruna (Ollama / LM Studio) ulaşılamadı. Uygulamanın açık olduğundan emin olun "
            "veya AI Ayarları'ndan Halvero Kredisi seçin.",
            language);
    }
    if (contains(lower, "401") || contains(lower, "unauthorized") || contains(lower, "invalid_api_key")) {
        return zelkText(
            "Authentication failed. Check your Halvero sign-in or API key in Settings → AI Assistant.",
            "Kimlik doğrulama başarısız. Ayarlar → AI Asistan bölümünden Halvero oturumunuzu veya API "
            "anahtarınızı kontrol edin.",
            language);
    }
    // The patterns above read the English text; what is shown is in the interface's language.
    return client != nullptr ? client->localizedDescription(language) : description;
}

} // namespace zelk
