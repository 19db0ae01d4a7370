#include <chrono>
#include <utility>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

// The eight gateway requests of the account manager and the rules that map their answers.
namespace zelk {
namespace {

using platform::HttpResponse;

thread_local std::optional<platform::CancellationToken> requestCancellation;

bool isSuccess(long status) {
    return status >= 200 && status <= 299;
}

// The body as text for an error message: empty when it is not UTF-8, and cut (at a character
// boundary) so a large error page cannot flood the status line that shows it.
std::string errorBodyText(const std::string& body) {
    if (!unicode::isValidUtf8(body)) {
        return {};
    }
    if (body.size() <= ZelkCreditsAccountManager::maxErrorBodyBytes) {
        return body;
    }
    std::size_t end = ZelkCreditsAccountManager::maxErrorBodyBytes;
    while (end > 0 && (static_cast<unsigned char>(body[end]) & 0xC0) == 0x80) {
        --end;
    }
    return body.substr(0, end) + "…";
}

ZelkCreditsError statusError(const HttpResponse& response) {
    return ZelkCreditsError::serverError(static_cast<int>(response.status), errorBodyText(response.body));
}

json::Value decodedBody(const HttpResponse& response) {
    auto value = parseOutsideJson(response.body);
    if (!value) {
        throw json::DecodeError("the gateway's answer is not JSON");
    }
    return std::move(*value);
}

// The text of `key` when `object` is an object holding a string there; nothing for any other shape.
const std::string* stringMember(const json::Value& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    return found == object.end() ? nullptr : found->get_ptr<const std::string*>();
}

std::optional<std::string> accessToken(const json::Value& object) {
    const std::string* token = stringMember(object, "access_token");
    if (token == nullptr || token->empty()) {
        return std::nullopt;
    }
    return *token;
}

bool hasControlCharacter(std::string_view text) {
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            return true;
        }
    }
    return false;
}

// A URL path segment: the characters a path allows stay, "/", "?" and "#" and everything else
// are escaped.
std::string encodedPathSegment(std::string_view text) {
    return crypto::percentEncoded(text, [](unsigned char c) {
        return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') ||
               std::string_view("-._~!$&'()*+,;=:@").find(static_cast<char>(c)) != std::string_view::npos;
    });
}

std::string requiredAppName(const std::string& app) {
    std::string name = unicode::trimWhitespaceAndNewlines(app);
    if (name.empty()) {
        throw ZelkCreditsError::serverError(400, "Missing app identifier.");
    }
    return name;
}

json::Value capOrNull(std::optional<double> cap) {
    return cap && *cap > 0 ? json::Value(*cap) : json::Value(nullptr);
}

std::optional<ZelkAppBudgetStatus> budgetFrom(const std::string& body) {
    const auto value = parseOutsideJson(body);
    if (!value) {
        return std::nullopt;
    }
    try {
        return ZelkAppBudgetStatus::decode(*value);
    } catch (const json::DecodeError&) {
    }
    if (!value->is_object()) {
        return std::nullopt;
    }
    auto member = value->find("budget");
    if (member == value->end()) {
        member = value->find("app_budget");
    }
    if (member == value->end() || !member->is_object()) {
        return std::nullopt;
    }
    try {
        return ZelkAppBudgetStatus::decode(*member);
    } catch (const json::DecodeError&) {
        return std::nullopt;
    }
}

} // namespace

ZelkCreditsAccountManager::RequestCancellationScope::RequestCancellationScope(platform::CancellationToken token)
    : previous_(std::exchange(requestCancellation, std::move(token))) {}

ZelkCreditsAccountManager::RequestCancellationScope::~RequestCancellationScope() {
    requestCancellation = std::move(previous_);
}

void ZelkCreditsAccountManager::keepIssuedToken(const std::string& token) {
    switch (writeToken(token, requestCancellation ? &*requestCancellation : nullptr)) {
    case TokenWrite::written:
        return;
    case TokenWrite::refused:
        throw ZelkCreditsError::signInFailed(tokenNotSendableText());
    case TokenWrite::cancelled:
        // A sign-out or another sign-in came first: the late answer leaves the file as it is.
        throw ZelkCreditsError::of(ZelkCreditsError::Kind::signInCancelled);
    case TokenWrite::busy:
        throw ZelkCreditsError::signInFailed(accountFileBusyText());
    case TokenWrite::failed:
        break;
    }
    throw ZelkCreditsError::signInFailed(tokenNotSavedText());
}

std::string ZelkCreditsAccountManager::tokenForRequest(const std::optional<std::string>& tokenOverride) const {
    std::optional<std::string> token = tokenOverride ? tokenOverride : savedToken();
    // A control character would be stripped or split by the header writer: better not to send a
    // token that is not the one stored.
    if (!token || hasControlCharacter(*token)) {
        throw ZelkCreditsError::of(ZelkCreditsError::Kind::notSignedIn);
    }
    return *token;
}

platform::HttpUrl ZelkCreditsAccountManager::requestURL(const std::string& path) const {
    auto url = platform::HttpUrl::parse(resolvedGatewayURL(gatewayURLOverride_) + path, true);
    // The bearer token may only travel encrypted, or to this machine.
    if (!url || !(url->scheme == "https" || (url->scheme == "http" && platform::isLoopbackHost(url->host)))) {
        throw ZelkCreditsError::of(ZelkCreditsError::Kind::invalidGatewayURL);
    }
    return *url;
}

HttpResponse ZelkCreditsAccountManager::send(const std::string& method, const std::string& path, int timeoutSeconds,
                                             const std::optional<std::string>& token,
                                             const std::optional<json::Value>& body) {
    const platform::HttpUrl url = requestURL(path);
    platform::HttpRequest request;
    request.method = method;
    request.url = url.text;
    if (body) {
        request.headers.push_back({"Content-Type", "application/json"});
        request.body = json::write(*body, json::Style::compactOrdered);
    }
    if (token) {
        request.headers.push_back({"Authorization", "Bearer " + *token});
        request.headers.push_back({"X-Quorra-App", currentAppHeader()});
    }
    platform::HttpOptions options;
    options.totalTimeout = std::chrono::seconds(timeoutSeconds);
    options.connectTimeout = std::min<std::chrono::milliseconds>(options.connectTimeout, options.totalTimeout);
    options.idleTimeout = options.totalTimeout;
    options.allowLoopbackHttp = true;
    // Never follow a redirect: the bearer token must not travel on to another address.
    options.maxRedirects = 0;
    options.keepDotSegments = true;
    options.maxResponseBytes = 4u << 20;
    if (requestCancellation) {
        options.cancellation = *requestCancellation;
    }
    RequestObserver observer;
    {
        std::lock_guard lock(hooksMutex_);
        observer = observer_;
    }
    if (observer) {
        observer(request, options);
    }
    auto response = session_->send(request, options);
    if (!response) {
        if (response.error().kind() == platform::HttpErrorKind::notHttp) {
            throw ZelkCreditsError::serverError(0, "No HTTP response");
        }
        throw ZelkCreditsError::transferFailed(std::move(response.error()));
    }
    return std::move(*response);
}

ZelkDeviceSignInStart ZelkCreditsAccountManager::startDeviceSignIn(const std::string& clientName) {
    json::Value body = json::Value::object();
    body["client"] = clientName + " macOS";
    const HttpResponse response = send("POST", "/v1/device/code", 15, std::nullopt, body);
    if (!isSuccess(response.status)) {
        throw statusError(response);
    }
    return ZelkDeviceSignInStart::decode(decodedBody(response));
}

ZelkDevicePollResult ZelkCreditsAccountManager::pollDeviceSignIn(const std::string& deviceCode) {
    json::Value body = json::Value::object();
    body["device_code"] = deviceCode;
    const HttpResponse response = send("POST", "/v1/device/token", 15, std::nullopt, body);
    json::Value object = parseOutsideJson(response.body).value_or(json::Value::object());
    if (!object.is_object()) {
        object = json::Value::object();
    }
    if (isSuccess(response.status)) {
        if (auto token = accessToken(object)) {
            keepIssuedToken(*token);
            return ZelkDevicePollResult::approved(*token);
        }
    }
    if (const std::string* error = stringMember(object, "error")) {
        using Kind = ZelkDevicePollResult::Kind;
        static const std::pair<std::string_view, Kind> table[] = {
            {"authorization_pending", Kind::pending}, {"slow_down", Kind::slowDown},
            {"access_denied", Kind::denied},          {"expired_token", Kind::expired},
            {"invalid_grant", Kind::expired},
        };
        const std::string& text = *error;
        for (const auto& [name, kind] : table) {
            if (name == text) {
                return ZelkDevicePollResult::of(kind);
            }
        }
    }
    throw statusError(response);
}

std::string ZelkCreditsAccountManager::redeemConnectCode(const std::string& code, const std::string& codeVerifier) {
    json::Value body = json::Value::object();
    body["code"] = code;
    body["code_verifier"] = codeVerifier;
    const HttpResponse response = send("POST", "/v1/connect/token", 15, std::nullopt, body);
    if (isSuccess(response.status)) {
        if (auto token = accessToken(parseOutsideJson(response.body).value_or(json::Value()))) {
            keepIssuedToken(*token);
            return *token;
        }
    }
    throw statusError(response);
}

ZelkCreditAccountProfile ZelkCreditsAccountManager::fetchProfile(const std::optional<std::string>& tokenOverride) {
    const std::string token = tokenForRequest(tokenOverride);
    const HttpResponse response = send("GET", "/v1/me", 12, token, std::nullopt);
    if (response.status == 401) {
        throw ZelkCreditsError::of(ZelkCreditsError::Kind::unauthorized);
    }
    if (!isSuccess(response.status)) {
        throw statusError(response);
    }
    return ZelkCreditAccountProfile::decode(decodedBody(response));
}

std::optional<ZelkAppBudgetStatus> ZelkCreditsAccountManager::saveAppBudget(
    const std::string& app, std::optional<double> dailyLimitCredits, std::optional<double> monthlyLimitCredits,
    std::optional<double> lowBalanceThresholdCredits, const std::optional<std::string>& tokenOverride) {
    const std::string token = tokenForRequest(tokenOverride);
    const std::string name = requiredAppName(app);
    json::Value body = json::Value::object();
    body["app"] = name;
    body["daily_limit_credits"] = capOrNull(dailyLimitCredits);
    body["monthly_limit_credits"] = capOrNull(monthlyLimitCredits);
    if (lowBalanceThresholdCredits) {
        body["low_balance_threshold_credits"] = capOrNull(lowBalanceThresholdCredits);
    }
    const HttpResponse response = send("PUT", "/v1/app-budgets", 15, token, body);
    if (response.status == 401) {
        throw ZelkCreditsError::of(ZelkCreditsError::Kind::unauthorized);
    }
    if (!isSuccess(response.status)) {
        throw statusError(response);
    }
    return budgetFrom(response.body);
}

void ZelkCreditsAccountManager::deleteAppBudget(const std::string& app, const std::optional<std::string>& tokenOverride) {
    const std::string token = tokenForRequest(tokenOverride);
    const std::string name = requiredAppName(app);
    const HttpResponse response = send("DELETE", "/v1/app-budgets/" + encodedPathSegment(name), 15, token, std::nullopt);
    if (response.status == 401) {
        throw ZelkCreditsError::of(ZelkCreditsError::Kind::unauthorized);
    }
    if (!isSuccess(response.status)) {
        throw statusError(response);
    }
}

ZelkGatewayAIModelsResponse ZelkCreditsAccountManager::fetchAvailableAIProviders(
    const std::optional<std::string>& tokenOverride) {
    const std::string token = tokenForRequest(tokenOverride);
    const HttpResponse response = send("GET", "/v1/ai/models", 12, token, std::nullopt);
    if (response.status == 401) {
        throw ZelkCreditsError::of(ZelkCreditsError::Kind::unauthorized);
    }
    if (!isSuccess(response.status)) {
        throw statusError(response);
    }
    return ZelkGatewayAIModelsResponse::decode(decodedBody(response));
}

std::optional<std::string> ZelkCreditsAccountManager::signOut() {
    try {
        if (auto token = savedToken(); token && !hasControlCharacter(*token)) {
            (void)send("POST", "/v1/logout", 8, *token, std::nullopt);
        }
    } catch (...) {
        // The gateway's answer does not matter: the local sign-out happens in every case.
    }
    switch (clearToken()) {
    case TokenWrite::written:
        return std::nullopt;
    case TokenWrite::busy:
        return accountFileBusyText();
    default:
        return zelkText("The account token could not be removed from this computer.",
                        "Hesap jetonu bu bilgisayardan kaldırılamadı.");
    }
}

} // namespace zelk
