#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Base/CancellationToken.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Net/HttpClient.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClientError.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIConfig.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStream.hpp"

namespace zelk {

class ZelkCreditsAccountManager;
class ZelkCreditsAccountStore;

// The live balance an account-gateway answer reports; either value may be missing.
struct ZelkAIBillingBalance {
    std::optional<double> availableUSD;
    std::optional<double> creditsAvailable;

    bool isEmpty() const { return !availableUSD && !creditsAvailable; }
    friend bool operator==(const ZelkAIBillingBalance&, const ZelkAIBillingBalance&) = default;
};

// How long a chat request may wait for its connection and, once connected, for the next byte.
// Both are idle limits: a long answer is never cut while bytes keep coming.
struct ZelkAIClientLimits {
    std::chrono::milliseconds oneShot{90'000};
    std::chrono::milliseconds streaming{180'000};
};

// The chat-completions client: one system and one user prompt to the back end a ZelkAIConfig
// names, answered in one piece or streamed. The static readers below are shared with the agent
// engine, which sends requests of its own.
class ZelkAIClient {
  public:
    // Receives live balances, on the thread that read the answer; it must be safe to call from
    // any thread. Without one, the balance goes to the account store on the main executor.
    using BillingCallback =
        std::function<void(std::optional<double> availableUSD, std::optional<double> creditsAvailable)>;

    using Limits = ZelkAIClientLimits;

    // A chat request ready for the HTTP client.
    struct Request {
        platform::HttpRequest http;
        platform::HttpOptions options;
    };

    // `accountStore` (the shared store when none) receives balances when no callback is set.
    ZelkAIClient(std::shared_ptr<const platform::HttpClient> session,
                 std::shared_ptr<ZelkCreditsAccountManager> accountManager,
                 BillingCallback onBillingUpdate = {}, Limits limits = {},
                 ZelkCreditsAccountStore* accountStore = nullptr);

    // One chat completion, on the calling thread. Throws ZelkAIClientError (`transferFailed` for
    // a request that got no answer, cancelled through `cancellation` included), or
    // json::EncodeError for prompts that are not UTF-8 text.
    std::string complete(const std::string& systemPrompt, const std::string& userPrompt,
                         const ZelkAIConfig& config, const std::optional<std::string>& apiKey,
                         platform::CancellationToken cancellation = platform::CancellationToken()) const;

    // The same request streamed: returns at once; the answer arrives through the stream, whose
    // thread sends the request (see ZelkAIStream).
    ZelkAIStream completeStreaming(const std::string& systemPrompt, const std::string& userPrompt,
                                   const ZelkAIConfig& config,
                                   const std::optional<std::string>& apiKey) const;

    // The request both calls send. Throws invalidEndpoint for an address that is not http or
    // https, and missingAPIKey when no key is usable: the saved account token is attached only
    // to the configured gateway's own origin, over https (or plain http to this machine).
    Request buildRequest(const std::string& systemPrompt, const std::string& userPrompt,
                         const ZelkAIConfig& config, const std::optional<std::string>& apiKey,
                         bool stream) const;

    // Hands a balance to the callback, else to the account store on the main executor.
    void notifyBillingUpdate(const ZelkAIBillingBalance& balance) const;

    const Limits& limits() const { return limits_; }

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

  private:
    std::shared_ptr<const platform::HttpClient> session_;
    std::shared_ptr<ZelkCreditsAccountManager> accountManager_;
    BillingCallback onBillingUpdate_;
    Limits limits_;
    ZelkCreditsAccountStore* accountStore_ = nullptr;
};

} // namespace zelk
