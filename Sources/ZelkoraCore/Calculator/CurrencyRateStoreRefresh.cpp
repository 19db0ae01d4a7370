#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"

#include <cmath>
#include <memory>

#include <curl/curl.h>

#include "ZelkoraCore/Calculator/CalculatorText.hpp"

namespace zelkora {
namespace {

constexpr std::string_view latestPath = "/latest?from=USD&to=EUR,GBP,TRY,CHF,JPY,CAD,AUD";
// A rates reply is a few hundred bytes; anything this large is not one.
constexpr std::size_t maximumBodyBytes = 1 << 20;

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

std::optional<std::string> urlPart(CURLU* url, CURLUPart part) {
    char* value = nullptr;
    if (curl_url_get(url, part, &value, 0) != CURLUE_OK || value == nullptr) {
        return std::nullopt;
    }
    std::string text(value);
    curl_free(value);
    return text;
}

bool isLoopbackHost(std::string host) {
    host = calculator::asciiLowercased(host);
    return host == "127.0.0.1" || host == "[::1]" || host == "::1" || host == "localhost";
}

struct Body {
    std::string bytes;
    bool overflowed = false;
};

size_t collectBody(char* data, size_t size, size_t count, void* userData) {
    auto* body = static_cast<Body*>(userData);
    const size_t length = size * count;
    if (body->bytes.size() + length > maximumBodyBytes) {
        body->overflowed = true;
        return 0; // ends the transfer with an error
    }
    body->bytes.append(data, length);
    return length;
}

// The reply body of a successful (2xx) GET, or nothing after any failure.
std::optional<std::string> httpGet(const std::string& url, long timeoutMillis) {
    std::unique_ptr<CURL, CurlEasyDeleter> handle(curl_easy_init());
    if (!handle) {
        return std::nullopt;
    }
    Body body;
    CURL* h = handle.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, timeoutMillis);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, timeoutMillis);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // The service may move; it may only move to https.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &body);
    if (curl_easy_perform(h) != CURLE_OK || body.overflowed) {
        return std::nullopt;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299) {
        return std::nullopt;
    }
    return std::move(body.bytes);
}

std::optional<long> timeoutInMillis(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        return std::nullopt;
    }
    constexpr double dayMillis = 86400000.0;
    const double millis = std::ceil(seconds * 1000.0);
    return static_cast<long>(millis > dayMillis ? dayMillis : millis);
}

} // namespace

std::optional<std::string> CurrencyRateStore::latestRatesURL(std::string_view baseURL) {
    std::string base = calculator::trimmed(baseURL);
    // The parser below is lenient ("https:" + "/latest" would name the host "latest"), so the base
    // must spell out its host itself.
    const std::size_t authority = base.find("://");
    if (authority == std::string::npos || authority + 3 >= base.size() ||
        std::string_view("/?#").find(base[authority + 3]) != std::string_view::npos) {
        return std::nullopt;
    }
    while (!base.empty() && base.back() == '/') {
        base.pop_back();
    }
    const std::string request = base + std::string(latestPath);
    std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
    if (!url || curl_url_set(url.get(), CURLUPART_URL, request.c_str(), 0) != CURLUE_OK) {
        return std::nullopt;
    }
    const auto scheme = urlPart(url.get(), CURLUPART_SCHEME);
    const auto host = urlPart(url.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) {
        return std::nullopt;
    }
    const std::string lowerScheme = calculator::asciiLowercased(*scheme);
    // Rates travel in the clear only on this machine's own loopback interface (tests, proxies).
    if (lowerScheme != "https" && !(lowerScheme == "http" && isLoopbackHost(*host))) {
        return std::nullopt;
    }
    return urlPart(url.get(), CURLUPART_URL);
}

bool CurrencyRateStore::refreshLiveRatesNow(const std::string& baseURL, double timeout) {
    try {
        const auto url = latestRatesURL(baseURL);
        const auto millis = timeoutInMillis(timeout);
        if (!url || !millis) {
            return false;
        }
        const auto body = httpGet(*url, *millis);
        if (!body) {
            return false;
        }
        const auto reply = FrankfurterResponse::decode(*body);
        if (!reply || reply->rates.empty()) {
            return false;
        }
        updateRates(reply->rates, true, std::chrono::system_clock::now());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::future<bool> CurrencyRateStore::refreshLiveRates(double timeout) {
    try {
        const std::string baseURL = resolvedBaseURL();
        return std::async(std::launch::async,
                          [this, baseURL, timeout] { return refreshLiveRatesNow(baseURL, timeout); });
    } catch (const std::exception&) {
        std::promise<bool> failed;
        failed.set_value(false);
        return failed.get_future();
    }
}
} // namespace zelkora
