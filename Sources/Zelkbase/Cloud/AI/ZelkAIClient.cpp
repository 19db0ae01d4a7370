#include "Zelkbase/Cloud/AI/ZelkAIClient.hpp"

#include <limits>
#include <utility>
#include <vector>

#include "ZelkPlatform/Base/MainExecutor.hpp"
#include "ZelkPlatform/Base/TaskGroup.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStream.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStreamParser.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStreamState.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"

namespace zelk {
namespace {

// The longest error body a stream reads before it stops the transfer.
constexpr std::size_t maxStreamErrorBytes = 8192;

bool isSuccess(long status) {
    return status >= 200 && status <= 299;
}

// URL parsers differ on blanks and control characters; an address holding any is not one.
bool hasBlankOrControl(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7f) {
            return true;
        }
    }
    return false;
}

// The account token may only go to the gateway it was issued by: the endpoint must share the
// configured gateway's origin, and that gateway must be https or this machine.
bool mayCarryAccountToken(std::string_view endpoint, const ZelkCreditsAccountManager& manager) {
    const std::string gateway = ZelkCreditsAccountManager::resolvedGatewayURL(manager.gatewayURLOverride());
    const auto gatewayOrigin = platform::httpOrigin(gateway);
    const auto gatewayURL = platform::HttpUrl::parse(gateway);
    if (!gatewayOrigin || !gatewayURL || platform::httpOrigin(endpoint) != gatewayOrigin) {
        return false;
    }
    return gatewayURL->scheme == "https" || platform::isLoopbackHost(gatewayURL->host);
}

// A peer that does not speak HTTP is "not an HTTP answer"; any other failure is the client's
// own, with the platform's cause kept.
[[noreturn]] void throwTransportFailure(const platform::HttpError& error) {
    if (error.kind() == platform::HttpErrorKind::notHttp) {
        throw ZelkAIClientError::emptyResponse();
    }
    throw ZelkAIClientError::transferFailed(error);
}

std::shared_ptr<ZelkCreditsAccountManager> sharedManager() {
    // The process's manager lives for the whole program; the pointer only borrows it.
    return std::shared_ptr<ZelkCreditsAccountManager>(std::shared_ptr<void>(),
                                                      &ZelkCreditsAccountManager::shared());
}

} // namespace

ZelkAIClient::ZelkAIClient(std::shared_ptr<const platform::HttpClient> session,
                           std::shared_ptr<ZelkCreditsAccountManager> accountManager,
                           BillingCallback onBillingUpdate, Limits limits,
                           ZelkCreditsAccountStore* accountStore)
    : session_(session ? std::move(session) : std::make_shared<const platform::HttpClient>()),
      accountManager_(accountManager ? std::move(accountManager) : sharedManager()),
      onBillingUpdate_(std::move(onBillingUpdate)), limits_(limits), accountStore_(accountStore) {}

ZelkAIClient::Request ZelkAIClient::buildRequest(const std::string& systemPrompt,
                                                 const std::string& userPrompt, const ZelkAIConfig& config,
                                                 const std::optional<std::string>& apiKey,
                                                 bool stream) const {
    const std::string& endpoint = config.endpointURL;
    const auto url = hasBlankOrControl(endpoint) ? std::nullopt : platform::HttpUrl::parse(endpoint);
    if (!url || (url->scheme != "http" && url->scheme != "https")) {
        throw ZelkAIClientError::invalidEndpoint();
    }
    const ZelkAIProvider provider = config.provider;
    std::optional<std::string> key;
    if (apiKey && provider != ZelkAIProvider::ollamaLocal) {
        if (std::string trimmed = unicode::trimWhitespaceAndNewlines(*apiKey); !trimmed.empty()) {
            key = std::move(trimmed);
        }
    }
    if (provider == ZelkAIProvider::openAI && (url->scheme == "http" || platform::isLoopbackHost(url->host))) {
        // A local OpenAI-compatible server (LM Studio and the like, on this machine or the
        // user's network) takes no key, and the user's key never travels in the clear: it is
        // neither required nor sent, and the server is reached under the same rule as Ollama.
        key.reset();
    } else if (provider == ZelkAIProvider::openAI && !key) {
        throw ZelkAIClientError::missingAPIKey();
    }
    if (provider == ZelkAIProvider::halveroCredits && !key) {
        if (mayCarryAccountToken(endpoint, *accountManager_)) {
            if (auto token = accountManager_->savedToken(); token && !token->empty()) {
                key = std::move(token);
            }
        }
        if (!key) {
            throw ZelkAIClientError::missingAPIKey();
        }
    }

    Request request;
    request.http.method = "POST";
    request.http.url = endpoint;
    request.http.headers.push_back({"Content-Type", "application/json"});
    if (stream && provider != ZelkAIProvider::ollamaLocal) {
        request.http.headers.push_back({"Accept", "text/event-stream"});
    }
    if (key) {
        request.http.headers.push_back({"Authorization", "Bearer " + *key});
    }
    if (provider == ZelkAIProvider::halveroCredits) {
        request.http.headers.push_back({"X-Quorra-App", ZelkCreditsAccountManager::currentAppHeader()});
    }

    json::Value body = json::Value::object();
    body["model"] = config.model;
    body["messages"] = json::Value::array({json::Value{{"role", "system"}, {"content", systemPrompt}},
                                           json::Value{{"role", "user"}, {"content", userPrompt}}});
    if (stream) {
        body["stream"] = true;
    } else if (provider == ZelkAIProvider::ollamaLocal) {
        body["stream"] = false;
    }
    request.http.body = json::write(body, json::Style::compactOrdered);

    const std::chrono::milliseconds limit = stream ? limits_.streaming : limits_.oneShot;
    request.options.connectTimeout = limit;
    request.options.idleTimeout = limit;
    request.options.totalTimeout = std::chrono::milliseconds::zero();
    // Plain http reaches this machine; a request that carries no key or account token may also
    // reach the user's own network (a model server on another machine there). A secret never
    // travels in the clear beyond this machine: the HTTP client refuses any other host.
    request.options.allowLoopbackHttp = true;
    request.options.allowLocalNetworkHttp = !key.has_value();
    if (stream) {
        // A stream is read as it comes and never held whole; only its lines are bounded.
        request.options.maxResponseBytes = std::numeric_limits<std::size_t>::max();
    }
    return request;
}

std::string ZelkAIClient::complete(const std::string& systemPrompt, const std::string& userPrompt,
                                   const ZelkAIConfig& config, const std::optional<std::string>& apiKey,
                                   platform::CancellationToken cancellation) const {
    Request request = buildRequest(systemPrompt, userPrompt, config, apiKey, false);
    request.options.cancellation = std::move(cancellation);
    const auto answer = session_->send(request.http, request.options);
    if (!answer) {
        throwTransportFailure(answer.error());
    }
    if (!isSuccess(answer->status)) {
        throw parseHTTPError(static_cast<int>(answer->status), answer->body);
    }
    json::ParseLimits limits;
    limits.cancellation = &request.options.cancellation;
    const auto parsed = parseOutsideJson(answer->body, limits);
    const json::Value* object = parsed && parsed->is_object() ? &*parsed : nullptr;
    if (config.provider == ZelkAIProvider::halveroCredits) {
        // Before the content is read, so the balance counts even when the answer is empty.
        if (const auto balance = extractBillingBalance(&*answer, object); !balance.isEmpty()) {
            notifyBillingUpdate(balance);
        }
    }
    if (object != nullptr) {
        if (auto content = extractNonStreamingContent(*object)) {
            return std::move(*content);
        }
    }
    throw ZelkAIClientError::emptyResponse();
}

void ZelkAIClient::notifyBillingUpdate(const ZelkAIBillingBalance& balance) const {
    if (onBillingUpdate_) {
        onBillingUpdate_(balance.availableUSD, balance.creditsAvailable);
        return;
    }
    ZelkCreditsAccountStore* store =
        accountStore_ != nullptr ? accountStore_ : &ZelkCreditsAccountStore::shared();
    platform::mainExecutor().post(
        [store, balance] { store->applyLiveBillingBalance(balance.availableUSD, balance.creditsAvailable); });
}

namespace {

// The stream's thread: sends the request and feeds the stream's state until the answer ends.
void runStream(const ZelkAIClient& client, const platform::HttpClient& session,
               const ZelkAIClient::Request& built, ZelkAIProvider provider, ZelkAIStream::State& state,
               const platform::CancellationToken& token) {
    ZelkAIClient::Request request = built;
    request.options.cancellation = token;
    ZelkAIStreamParser parser(provider, &request.options.cancellation);
    // The fragments of one chunk reach the reader together: one wake-up per chunk, not per
    // fragment, while a chunk is still handed on as soon as it has been read.
    std::vector<std::string> batch;
    const ZelkAIStreamParser::Sink sink = [&batch](std::string fragment) {
        batch.push_back(std::move(fragment));
    };
    long status = 0;
    std::string errorBody;
    bool errorBodyCapped = false;

    platform::HttpStreamHandlers handlers;
    handlers.onHead = [&](const platform::HttpResponse& head) {
        status = head.status;
        if (isSuccess(status) && provider == ZelkAIProvider::halveroCredits) {
            parser.takeBalance(ZelkAIClient::extractBillingBalance(&head, nullptr));
        }
        return true;
    };
    handlers.onChunk = [&](std::string_view chunk) {
        if (!isSuccess(status)) {
            errorBody.append(chunk.substr(0, maxStreamErrorBytes - errorBody.size()));
            errorBodyCapped = errorBody.size() >= maxStreamErrorBytes;
            return !errorBodyCapped;
        }
        const bool more = parser.feed(chunk, sink);
        state.push(batch);
        return more;
    };
    const auto result = session.stream(request.http, request.options, handlers);

    if (token.isCancelled()) {
        state.finish(nullptr);
        return;
    }
    if (status != 0 && !isSuccess(status)) {
        if (!result && !errorBodyCapped) {
            throwTransportFailure(result.error());
        }
        throw ZelkAIClient::parseHTTPError(static_cast<int>(status), errorBody);
    }
    if (!parser.ended()) {
        if (!result) {
            // The answer had begun and its transfer failed: a reset or a short read (over HTTP/2
            // a stream that never got its end) broke it off. A stall or a cap keeps its own text.
            const auto kind = result.error().kind();
            if (status != 0 && (kind == platform::HttpErrorKind::couldNotConnect ||
                                kind == platform::HttpErrorKind::transport)) {
                throw ZelkAIClientError::streamInterrupted();
            }
            throwTransportFailure(result.error());
        }
        // The transfer completed cleanly (its whole length, its last chunk, the end of its
        // HTTP/2 stream, or a close the peer made on purpose): the answer has ended, with or
        // without the provider's own end mark.
        parser.finish(sink);
        state.push(batch);
    }
    if (!parser.balance().isEmpty()) {
        client.notifyBillingUpdate(parser.balance());
    }
    state.finish(nullptr);
}

} // namespace

ZelkAIStream ZelkAIClient::completeStreaming(const std::string& systemPrompt, const std::string& userPrompt,
                                             const ZelkAIConfig& config,
                                             const std::optional<std::string>& apiKey) const {
    auto state = std::make_shared<ZelkAIStream::State>();
    auto task = std::make_unique<platform::TaskGroup>();
    // The thread works on copies: the stream may outlive this client and its arguments.
    try {
        (void)task->spawn([client = *this, systemPrompt, userPrompt, config, apiKey,
                           state](const platform::CancellationToken& token) {
            try {
                const Request request = client.buildRequest(systemPrompt, userPrompt, config, apiKey, true);
                runStream(client, *client.session_, request, config.provider, *state, token);
            } catch (...) {
                state->finish(token.isCancelled() ? nullptr : std::current_exception());
            }
        });
    } catch (...) {
        // No thread could be started: the stream still returns, and ends with that error.
        state->finish(std::current_exception());
    }
    return ZelkAIStream(std::move(state), std::move(task));
}

} // namespace zelk
