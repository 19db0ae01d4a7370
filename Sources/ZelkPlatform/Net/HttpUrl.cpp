#include "ZelkPlatform/Net/HttpUrl.hpp"

#include <algorithm>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>

#include "ZelkPlatform/Net/CurlLibrary.hpp"
#include "ZelkPlatform/Text/AsciiText.hpp"

namespace zelk::platform {
namespace {

// A URL as curl read it, with the library that read it.
class CurlUrl {
  public:
    // Nothing when `text` is not a URL to curl (or libcurl cannot be loaded, when no request
    // could be sent either).
    static std::optional<CurlUrl> read(std::string_view text, unsigned int flags) {
        // curl reads C strings: an embedded NUL would cut the URL short.
        if (text.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        const auto& library = CurlLibrary::shared();
        if (!library) {
            return std::nullopt;
        }
        CurlUrl url(*library);
        const std::string copy(text);
        if (!url.handle_ || library->urlSet(url.handle_.get(), CURLUPART_URL, copy.c_str(), flags) != CURLUE_OK) {
            return std::nullopt;
        }
        return url;
    }

    std::optional<std::string> part(CURLUPart part, unsigned int flags = 0) const {
        char* value = nullptr;
        if (curl_->urlGet(handle_.get(), part, &value, flags) != CURLUE_OK || value == nullptr) {
            return std::nullopt;
        }
        std::string text(value);
        curl_->freeText(value);
        return text;
    }

  private:
    explicit CurlUrl(const CurlLibrary& curl) : curl_(&curl), handle_(curl.url(), curl.urlCleanup) {}

    const CurlLibrary* curl_;
    std::unique_ptr<CURLU, void (*)(CURLU*)> handle_;
};

} // namespace

std::optional<HttpUrl> HttpUrl::parse(std::string_view text, bool keepDotSegments) {
    const auto url = CurlUrl::read(text, keepDotSegments ? CURLU_PATH_AS_IS : 0U);
    if (!url) {
        return std::nullopt;
    }
    auto scheme = url->part(CURLUPART_SCHEME);
    auto host = url->part(CURLUPART_HOST);
    auto whole = url->part(CURLUPART_URL);
    if (!scheme || !host || host->empty() || !whole) {
        return std::nullopt;
    }
    return HttpUrl{ascii::lowercased(std::move(*scheme)), ascii::lowercased(std::move(*host)), std::move(*whole)};
}

std::optional<std::string> httpOrigin(std::string_view text) {
    const auto url = CurlUrl::read(text, 0U);
    if (!url) {
        return std::nullopt;
    }
    const auto scheme = url->part(CURLUPART_SCHEME);
    const auto host = url->part(CURLUPART_HOST);
    const auto portText =
        scheme && host && !host->empty() ? url->part(CURLUPART_PORT, CURLU_DEFAULT_PORT) : std::nullopt;
    if (!portText) {
        return std::nullopt;
    }
    const std::string lowerScheme = ascii::lowercased(*scheme);
    if (lowerScheme != "http" && lowerScheme != "https") {
        return std::nullopt;
    }
    return lowerScheme + "://" + ascii::lowercased(*host) + ":" + *portText;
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
        // RFC 1918, link-local, and the shared range of carrier-grade NAT that mesh VPNs hand
        // to the user's own machines (100.64.0.0/10).
        return (a >> 24) == 10 || (a >> 20) == (172u << 4 | 1u) || (a >> 16) == (192u << 8 | 168u) ||
               (a >> 16) == (169u << 8 | 254u) || (a >> 22) == (100u << 2 | 1u);
    }
    in6_addr v6{};
    if (inet_pton(AF_INET6, name.c_str(), &v6) == 1) {
        return (v6.s6_addr[0] & 0xfe) == 0xfc || IN6_IS_ADDR_LINKLOCAL(&v6);
    }
    // The names home routers and mDNS give machines of the user's network. What such a name
    // resolves to is checked again before a socket opens.
    for (const std::string_view suffix : {std::string_view(".local"), std::string_view(".lan"),
                                          std::string_view(".home.arpa")}) {
        if (name.size() > suffix.size() && name.ends_with(suffix)) {
            return true;
        }
    }
    return false;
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
