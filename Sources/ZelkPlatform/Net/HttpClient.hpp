#pragma once

#include <chrono>
#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/CancellationToken.hpp"
#include "ZelkPlatform/Net/HttpError.hpp"

namespace zelk::platform {

struct HttpHeader {
    std::string name;
    std::string value;

    friend bool operator==(const HttpHeader&, const HttpHeader&) = default;
};

struct HttpRequest {
    std::string method = "GET";
    std::string url;
    // Values lose their control characters (C0 and DEL) before they are sent, so no text can
    // end a header line and start another. A name that is not an HTTP token fails the request.
    std::vector<HttpHeader> headers;
    std::string body;
};

struct HttpOptions {
    // Zero means no limit of our own for any of the three.
    std::chrono::milliseconds connectTimeout{10'000};
    std::chrono::milliseconds totalTimeout{60'000};
    // The longest time without a byte moving in either direction.
    std::chrono::milliseconds idleTimeout{30'000};
    // A larger answer fails the request; it is never cut short silently.
    std::size_t maxResponseBytes = 16u << 20;
    // Plain http is refused unless this is set, and then only to a loopback host of this machine.
    bool allowLoopbackHttp = false;
    // Widens allowLoopbackHttp to the user's own network: a private, link-local, shared (100.64/10)
    // or unique-local address, or a ".local", ".lan" or ".home.arpa" name that resolves to one.
    // For services that take no secret.
    bool allowLocalNetworkHttp = false;
    // Redirects are refused unless this is above zero, and then followed only to https.
    int maxRedirects = 0;
    // Sends "/./" and "/../" in the path as written instead of resolving them first.
    bool keepDotSegments = false;
    // Replaces the system's trusted certificate authorities with these (PEM), for private
    // services and tests.
    std::optional<std::string> trustedCertificatesPem;
    // Resolves names to these addresses instead of asking the system ("host:port:address"
    // entries): the address checks above still judge what a name resolves to, so tests can
    // point a local-network name at any address without a resolver of their own.
    std::vector<std::string> pinnedAddresses;
    CancellationToken cancellation;
};

struct HttpResponse {
    long status = 0;
    std::vector<HttpHeader> headers; // of the final response, in the order received
    std::string body;                // empty when the body was streamed

    // The first header of that name, compared without regard to ASCII case.
    std::optional<std::string> header(std::string_view name) const;
};

// Receives a streamed answer as it arrives. `onHead` sees the final status and headers before the
// first chunk; returning false from either stops the request as cancelled. An exception thrown by
// a handler ends the request and travels on to the caller of `stream`.
struct HttpStreamHandlers {
    std::function<bool(const HttpResponse& head)> onHead;
    std::function<bool(std::string_view chunk)> onChunk;
};

// The one HTTP client (libcurl underneath). Every request gets its own connection state, so one
// client serves any number of threads at once. Requests run on the calling thread; cancel from
// another through the options' token.
class HttpClient {
  public:
    HttpClient();
    // A client whose requests trust these certificate authorities (PEM) instead of the system's,
    // unless a request names its own: for a private service, or a test server, behind code that
    // builds its own options.
    explicit HttpClient(std::string trustedCertificatesPem);

    // Any status is an answer; failures to get one come back as the error.
    std::expected<HttpResponse, HttpError> send(const HttpRequest& request, const HttpOptions& options = {}) const;
    // The same, delivering the body through the handlers; the returned response has no body.
    std::expected<HttpResponse, HttpError> stream(const HttpRequest& request, const HttpOptions& options,
                                                  const HttpStreamHandlers& handlers) const;

  private:
    std::optional<std::string> trustedCertificatesPem_;
};

} // namespace zelk::platform
