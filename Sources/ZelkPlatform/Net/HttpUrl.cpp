#include "ZelkPlatform/Net/HttpUrl.hpp"

#include <algorithm>
#include <memory>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>

#include "ZelkPlatform/Text/AsciiText.hpp"

namespace zelk::platform {
namespace {

struct CurlUrlDeleter {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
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

} // namespace

std::optional<HttpUrl> HttpUrl::parse(std::string_view text, bool keepDotSegments) {
    // curl reads C strings: an embedded NUL would cut the URL short.
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
    const std::string copy(text);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), keepDotSegments ? CURLU_PATH_AS_IS : 0U) != CURLUE_OK) {
        return std::nullopt;
    }
    auto scheme = urlPart(url.get(), CURLUPART_SCHEME);
    auto host = urlPart(url.get(), CURLUPART_HOST);
    auto whole = urlPart(url.get(), CURLUPART_URL);
    if (!scheme || !host || host->empty() || !whole) {
        return std::nullopt;
    }
    return HttpUrl{ascii::lowercased(std::move(*scheme)), ascii::lowercased(std::move(*host)), std::move(*whole)};
}

std::optional<std::string> httpOrigin(std::string_view text) {
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::unique_ptr<CURLU, CurlUrlDeleter> url(curl_url());
    const std::string copy(text);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, copy.c_str(), 0U) != CURLUE_OK) {
        return std::nullopt;
    }
    const auto scheme = urlPart(url.get(), CURLUPART_SCHEME);
    const auto host = urlPart(url.get(), CURLUPART_HOST);
    char* port = nullptr;
    if (!scheme || !host || host->empty() ||
        curl_url_get(url.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) != CURLUE_OK || port == nullptr) {
        return std::nullopt;
    }
    const std::string portText(port);
    curl_free(port);
    const std::string lowerScheme = ascii::lowercased(*scheme);
    if (lowerScheme != "http" && lowerScheme != "https") {
        return std::nullopt;
    }
    return lowerScheme + "://" + ascii::lowercased(*host) + ":" + portText;
}

bool isLocalNetworkHost(std::string_view host) {
    if (isLoopbackHost(host)) {
        return true;
    }
    std::string name = ascii::lowercased(host);
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    if (name.ends_with(".")) {
        name.pop_back();
    }
    in_addr v4{};
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1) {
        const std::uint32_t a = ntohl(v4.s_addr);
        return (a >> 24) == 10 || (a >> 20) == (172u << 4 | 1u) || (a >> 16) == (192u << 8 | 168u) ||
               (a >> 16) == (169u << 8 | 254u);
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) {
        return (v6.s6_addr[0] & 0xfe) == 0xfc || IN6_IS_ADDR_LINKLOCAL(&v6);
    }
    return name.size() > 6 && name.ends_with(".local");
}

bool isLoopbackHost(std::string_view host) {
    std::string name = ascii::lowercased(host);
    if (name == "localhost") {
        return true;
    }
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']') {
        name = name.substr(1, name.size() - 2);
    }
    in_addr v4{};
    if (inet_pton(AF_INET, name.c_str(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6{};
    return inet_pton(AF_INET6, name.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

} // namespace zelk::platform
