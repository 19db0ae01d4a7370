#pragma once

#include <exception>
#include <string>

namespace zelk::platform {

enum class HttpErrorKind {
    invalidRequest,   // the URL, method, a header name or an option is not usable
    protocolRefused,  // not https, or http to a host other than this machine's loopback
    couldNotResolve,  // the host name did not resolve
    couldNotConnect,  // refused, unreachable or reset before an answer
    connectTimedOut,  // no connection within the connect timeout
    timedOut,         // the whole request took longer than its total timeout
    stalled,          // no byte moved for longer than the idle limit
    tooLarge,         // the answer is larger than the size cap
    redirectRefused,  // a redirect that the request does not allow
    tooManyRedirects, // more redirects than the request allows
    insecure,         // the secure connection failed: certificate, handshake
    cancelled,        // cancelled through the token or by the chunk handler
    transport,        // any other failure on the way
    notHttp,          // the peer answered, but not in HTTP
};

// Why a request brought no answer. The description names the host and the cause ("request to
// api.example.com timed out after 10 s"); it never holds the path or query, which may carry keys.
class HttpError : public std::exception {
  public:
    HttpError(HttpErrorKind kind, std::string host, std::string description);

    HttpErrorKind kind() const noexcept { return kind_; }
    const std::string& host() const noexcept { return host_; }
    const std::string& description() const noexcept { return description_; }
    const char* what() const noexcept override;

  private:
    HttpErrorKind kind_;
    std::string host_;
    std::string description_;
};

} // namespace zelk::platform
