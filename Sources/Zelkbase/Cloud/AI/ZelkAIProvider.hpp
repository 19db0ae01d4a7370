#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// The three kinds of chat back end: a local Ollama server, any OpenAI-compatible service reached
// with the user's own key, and the account gateway's chat endpoint paid from Halvero credits.
struct ZelkAIProvider {
    enum Value { ollamaLocal, openAI, halveroCredits };
    static constexpr std::size_t caseCount = 3;

    constexpr ZelkAIProvider(Value v) : value(v) {}
    Value value;

    // The case name; also the identity in lists.
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // Exactly one of the three raw values, compared case-sensitively.
    static std::optional<ZelkAIProvider> fromRawValue(std::string_view raw);
    static std::span<const ZelkAIProvider> allCases();

    // In the current interface language, read at each call.
    std::string displayName() const;
    std::string displayName(ZelkLanguage language) const;
    // The credits endpoint follows the gateway address as it is configured at the moment of the
    // call, so a changed environment variable or user default counts at the next read.
    std::string defaultEndpoint() const;
    std::string_view defaultModel() const;

    // Where the public OpenAI-compatible service answers chat completions.
    static constexpr std::string_view openAIChatCompletionsURL = "https://api.openai.com/v1/chat/completions";
    static constexpr std::string_view ollamaChatURL = "http://127.0.0.1:11434/api/chat";
    static constexpr std::string_view gatewayChatPath = "/v1/ai/chat/completions";

    // JSON: a single string, the raw value; any other value throws json::DecodeError.
    json::Value toJson() const;
    static ZelkAIProvider fromJson(const json::Value& value);

    friend bool operator==(ZelkAIProvider, ZelkAIProvider) = default;
};

// The account portal's host name without scheme, as the credits texts name it.
std::string zelkAIPortalHost();

} // namespace zelk

template <> struct std::hash<zelk::ZelkAIProvider> {
    std::size_t operator()(zelk::ZelkAIProvider provider) const noexcept {
        return std::hash<int>{}(static_cast<int>(provider.value));
    }
};
