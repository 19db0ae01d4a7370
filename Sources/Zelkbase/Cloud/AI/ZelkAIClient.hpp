#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Net/HttpClient.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClientError.hpp"

namespace zelk {

// The live balance an account-gateway answer reports; either value may be missing.
struct ZelkAIBillingBalance {
    std::optional<double> availableUSD;
    std::optional<double> creditsAvailable;

    bool isEmpty() const { return !availableUSD && !creditsAvailable; }
    friend bool operator==(const ZelkAIBillingBalance&, const ZelkAIBillingBalance&) = default;
};

// The chat-completions client: one system and one user prompt to the back end a ZelkAIConfig
// names, answered in one piece or streamed. The static readers below are shared with the agent
// engine, which sends requests of its own.
class ZelkAIClient {
  public:
    // The longest service message an httpError carries, in user-perceived characters.
    static constexpr std::size_t maxErrorMessageCharacters = 300;

    // The error for an answer whose status is outside 200 to 299: 402 becomes the spending-cap or
    // credit error, anything else httpError with the service's message, code or body text.
    static ZelkAIClientError parseHTTPError(int statusCode, std::string_view data);
    // The balance from the object's "halvero_billing" member, else from the response's
    // "X-Quorra-Available-Usd" and "X-Quorra-Credits-Available" headers; the object wins for
    // each value separately.
    static ZelkAIBillingBalance extractBillingBalance(const platform::HttpResponse* http,
                                                      const json::Value* jsonObject);
    // A JSON number, or a text holding one; nothing for anything else and for non-finite values.
    static std::optional<double> parseFiniteDouble(const json::Value* value);
    // The answer text of a one-shot reply (trimmed), if it holds one.
    static std::optional<std::string> extractNonStreamingContent(const json::Value& object);
    // One fragment of a streamed reply, exactly as sent (never trimmed), if the line holds one.
    static std::optional<std::string> extractOllamaStreamDelta(const json::Value& object);
    static std::optional<std::string> extractOpenAIStreamDelta(const json::Value& object);
};

} // namespace zelk
