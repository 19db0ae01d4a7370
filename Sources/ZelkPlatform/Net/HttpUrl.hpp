#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zelk::platform {

// An absolute URL as the HTTP client reads it.
struct HttpUrl {
    std::string scheme; // lower-case
    std::string host;   // lower-case; an IPv6 address keeps its brackets
    std::string text;   // the whole URL, normalized

    // Nothing unless the text is an absolute URL with a scheme and a host.
    // Dot segments of the path are resolved unless `keepDotSegments` is set.
    static std::optional<HttpUrl> parse(std::string_view text, bool keepDotSegments = false);
};

// "scheme://host:port" of an absolute http or https URL, lower-case, with the scheme's default
// port written out, so two addresses of one origin compare equal as texts; nothing otherwise.
std::optional<std::string> httpOrigin(std::string_view text);

// "localhost", an address in 127.0.0.0/8 or ::1 (with or without brackets).
bool isLoopbackHost(std::string_view host);
// Loopback, an RFC 1918, link-local or shared (100.64.0.0/10) IPv4 address, a unique-local or
// link-local IPv6 address (brackets allowed), or a name ending in ".local" (multicast DNS),
// ".lan" or ".home.arpa" (home routers).
bool isLocalNetworkHost(std::string_view host);

} // namespace zelk::platform
