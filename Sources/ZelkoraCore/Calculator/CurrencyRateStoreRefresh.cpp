#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"

#include <chrono>
#include <cmath>
#include <cstdint>

#include "ZelkPlatform/Net/HttpClient.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkoraCore/Calculator/CalculatorText.hpp"

namespace zelkora {
namespace {

constexpr std::string_view latestPath = "/latest?from=USD&to=EUR,GBP,TRY,CHF,JPY,CAD,AUD";
// A rates reply is a few hundred bytes; anything this large is not one.
constexpr std::size_t maximumBodyBytes = 1 << 20;

// The reply body of a successful (2xx) GET, or nothing after any failure.
std::optional<std::string> httpGet(const std::string& url, std::chrono::milliseconds timeout) {
    zelk::platform::HttpOptions options;
    options.connectTimeout = timeout;
    options.totalTimeout = timeout;
    options.idleTimeout = timeout;
    options.maxResponseBytes = maximumBodyBytes;
    // latestRatesURL has already limited plain http to loopback hosts.
    options.allowLoopbackHttp = true;
    // The service may move; the client follows only to https.
    options.maxRedirects = 5;
    const auto reply = zelk::platform::HttpClient().send({"GET", url, {}, {}}, options);
    if (!reply || reply->status < 200 || reply->status > 299) {
        return std::nullopt;
    }
    return std::move(reply->body);
}

std::optional<std::chrono::milliseconds> timeoutInMillis(double seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) {
        return std::nullopt;
    }
    constexpr double dayMillis = 86400000.0;
    const double millis = std::ceil(seconds * 1000.0);
    return std::chrono::milliseconds(static_cast<std::int64_t>(millis > dayMillis ? dayMillis : millis));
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
    const auto url = zelk::platform::HttpUrl::parse(base + std::string(latestPath));
    // Rates travel in the clear only on this machine's own loopback interface (tests, proxies).
    if (!url || (url->scheme != "https" && !(url->scheme == "http" && zelk::platform::isLoopbackHost(url->host)))) {
        return std::nullopt;
    }
    return url->text;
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

zelk::platform::OwnedTask<bool> CurrencyRateStore::refreshLiveRates(double timeout) {
    try {
        const std::string baseURL = resolvedBaseURL();
        return zelk::platform::OwnedTask<bool>(
            [this, baseURL, timeout] { return refreshLiveRatesNow(baseURL, timeout); });
    } catch (const std::exception&) {
        return zelk::platform::OwnedTask<bool>::ready(false);
    }
}
} // namespace zelkora
