#include "ZelkPlatform/Net/HttpClient.hpp"

#include <algorithm>
#include <exception>
#include <memory>
#include <mutex>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <fmt/format.h>

#include "ZelkPlatform/Net/CurlLibrary.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkPlatform/Text/AsciiText.hpp"

namespace zelk::platform {
namespace {

using Clock = std::chrono::steady_clock;

// Headers are not counted against the body cap; this bounds them on their own.
constexpr std::size_t maximumHeaderBytes = 256u << 10;
// How long the transfer loop sleeps at most before it looks at the token and the idle clock again.
constexpr int pollMillis = 20;

// Each freed through the library's own function.
using EasyHandle = std::unique_ptr<CURL, void (*)(CURL*)>;
using MultiHandle = std::unique_ptr<CURLM, CURLMcode (*)(CURLM*)>;
using HeaderList = std::unique_ptr<curl_slist, void (*)(curl_slist*)>;

using ascii::equalsIgnoringCase;

// RFC 9110 token characters, the alphabet of methods and header names.
bool isToken(std::string_view text) {
    constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [&](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               extra.find(c) != std::string_view::npos;
    });
}

std::string withoutControlCharacters(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        }
    }
    return out;
}

std::string trimmedSpaces(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string durationText(std::chrono::milliseconds duration) {
    const auto millis = duration.count();
    if (millis % 1000 == 0) {
        return fmt::format("{} s", millis / 1000);
    }
    if (millis < 1000) {
        return fmt::format("{} ms", millis);
    }
    return fmt::format("{:.1f} s", static_cast<double>(millis) / 1000.0);
}

std::string sizeText(std::size_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) {
        return fmt::format("{} MiB", bytes >> 20);
    }
    if (bytes >= (1u << 10) && bytes % (1u << 10) == 0) {
        return fmt::format("{} KiB", bytes >> 10);
    }
    return fmt::format("{} bytes", bytes);
}

bool isLoopbackAddress(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        return (ntohl(v4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
        return IN6_IS_ADDR_LOOPBACK(&v6->sin6_addr);
    }
    return false;
}

// The user's own network as the resolved address shows it: loopback, the IPv4 addresses
// isLocalNetworkHost takes (RFC 1918, link-local, 100.64/10), unique-local and link-local IPv6.
bool isLocalNetworkAddress(const sockaddr* address) {
    if (isLoopbackAddress(address)) {
        return true;
    }
    if (address->sa_family == AF_INET) {
        char text[INET_ADDRSTRLEN] = {};
        const auto* v4 = &reinterpret_cast<const sockaddr_in*>(address)->sin_addr;
        return ::inet_ntop(AF_INET, v4, text, sizeof text) != nullptr && isLocalNetworkHost(text);
    }
    if (address->sa_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
        return (v6.s6_addr[0] & 0xfe) == 0xfc || IN6_IS_ADDR_LINKLOCAL(&v6);
    }
    return false;
}

// Everything the callbacks of one transfer share.
struct Transfer {
    Transfer(const CurlLibrary& curl, const HttpOptions& options, const HttpStreamHandlers* handlers, std::string host,
             CURL* easy)
        : curl(curl), options(options), handlers(handlers), host(std::move(host)), easy(easy) {}

    const CurlLibrary& curl;
    const HttpOptions& options;
    const HttpStreamHandlers* handlers = nullptr; // none: the body is collected
    std::string host;
    CURL* easy = nullptr;

    HttpResponse response;
    std::size_t bodyBytes = 0;
    std::size_t headerBytes = 0;
    bool headDelivered = false;
    Clock::time_point lastActivity = Clock::now();
    curl_off_t lastDownloaded = 0;
    curl_off_t lastUploaded = 0;

    // Why the transfer was ended from our side, when it was.
    std::optional<HttpErrorKind> stop;
    std::exception_ptr handlerFailure;

    bool redirectIsRefused() const {
        long status = 0;
        char* location = nullptr;
        curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        curl.easyGetinfo(easy, CURLINFO_REDIRECT_URL, &location);
        return options.maxRedirects <= 0 && status >= 300 && status <= 399 && location != nullptr;
    }

    // Cancellation and the idle clock, checked by the progress callback and the transfer loop.
    void checkLimits() {
        if (stop) {
            return;
        }
        if (options.cancellation.isCancelled()) {
            stop = HttpErrorKind::cancelled;
        } else if (options.idleTimeout.count() > 0 && Clock::now() - lastActivity > options.idleTimeout) {
            stop = HttpErrorKind::stalled;
        }
    }

    // Runs a handler; false when the transfer must end.
    template <typename Call> bool runHandler(Call&& call) {
        try {
            if (!call()) {
                stop = HttpErrorKind::cancelled;
                return false;
            }
            return true;
        } catch (...) {
            handlerFailure = std::current_exception();
            stop = HttpErrorKind::cancelled;
            return false;
        }
    }

    bool deliverHead() {
        if (headDelivered) {
            return true;
        }
        headDelivered = true;
        if (redirectIsRefused()) {
            stop = HttpErrorKind::redirectRefused;
            return false;
        }
        curl.easyGetinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
        if (handlers == nullptr || !handlers->onHead) {
            return true;
        }
        return runHandler([&] { return handlers->onHead(response); });
    }
};

size_t onHeaderLine(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    transfer.headerBytes += length;
    if (transfer.headerBytes > maximumHeaderBytes) {
        transfer.stop = HttpErrorKind::tooLarge;
        return 0;
    }
    transfer.lastActivity = Clock::now();
    const std::string_view line(data, length);
    auto& headers = transfer.response.headers;
    if (line.starts_with("HTTP/")) {
        // Each response of a redirect chain (and an interim 100) starts over.
        headers.clear();
    } else if ((line.starts_with(' ') || line.starts_with('\t')) && !headers.empty()) {
        headers.back().value += " " + trimmedSpaces(line);
    } else if (const auto colon = line.find(':'); colon != std::string_view::npos) {
        headers.push_back({trimmedSpaces(line.substr(0, colon)), trimmedSpaces(line.substr(colon + 1))});
    }
    return length;
}

size_t onBodyData(char* data, size_t size, size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    transfer.lastActivity = Clock::now();
    if (!transfer.deliverHead()) {
        return 0;
    }
    if (length > transfer.options.maxResponseBytes - transfer.bodyBytes) {
        transfer.stop = HttpErrorKind::tooLarge;
        return 0;
    }
    transfer.bodyBytes += length;
    if (transfer.handlers == nullptr) {
        transfer.response.body.append(data, length);
        return length;
    }
    if (!transfer.handlers->onChunk) {
        return length;
    }
    const std::string_view chunk(data, length);
    return transfer.runHandler([&] { return transfer.handlers->onChunk(chunk); }) ? length : 0;
}

int onProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto& transfer = *static_cast<Transfer*>(user);
    if (downloaded != transfer.lastDownloaded || uploaded != transfer.lastUploaded) {
        transfer.lastDownloaded = downloaded;
        transfer.lastUploaded = uploaded;
        transfer.lastActivity = Clock::now();
    }
    transfer.checkLimits();
    return transfer.stop ? 1 : 0;
}

// Plain http may reach this machine only: whatever a name resolves to, no socket opens to another.
curl_socket_t openLoopbackSocket(void* user, curlsocktype, curl_sockaddr* address) {
    auto& transfer = *static_cast<Transfer*>(user);
    const bool allowed = transfer.options.allowLocalNetworkHttp ? isLocalNetworkAddress(&address->addr)
                                                                : isLoopbackAddress(&address->addr);
    if (!allowed) {
        transfer.stop = HttpErrorKind::protocolRefused;
        return CURL_SOCKET_BAD;
    }
    return ::socket(address->family, address->socktype, address->protocol);
}

HttpError failure(HttpErrorKind kind, const std::string& host, std::string_view cause) {
    return HttpError(kind, host, fmt::format("request to {} {}", host, cause));
}

HttpError loopbackOnly(const std::string& host, const HttpOptions& options) {
    return failure(HttpErrorKind::protocolRefused, host,
                   options.allowLocalNetworkHttp
                       ? "refused: plain http may only reach this computer or the local network"
                       : "refused: plain http may only reach this computer's loopback address");
}

HttpError stopFailure(HttpErrorKind kind, const Transfer& transfer) {
    const HttpOptions& options = transfer.options;
    switch (kind) {
    case HttpErrorKind::cancelled:
        return failure(kind, transfer.host, "was cancelled");
    case HttpErrorKind::stalled:
        return failure(kind, transfer.host,
                       fmt::format("stalled: no data moved for {}", durationText(options.idleTimeout)));
    case HttpErrorKind::tooLarge:
        return failure(kind, transfer.host,
                       transfer.headerBytes > maximumHeaderBytes
                           ? fmt::format("failed: the answer's headers are larger than {}", sizeText(maximumHeaderBytes))
                           : fmt::format("failed: the answer is larger than {}", sizeText(options.maxResponseBytes)));
    case HttpErrorKind::redirectRefused:
        return failure(kind, transfer.host, "was answered with a redirect, which this request does not follow");
    case HttpErrorKind::protocolRefused:
        return loopbackOnly(transfer.host, transfer.options);
    default:
        return failure(kind, transfer.host, "failed");
    }
}

bool isStillConnecting(const Transfer& transfer) {
    curl_off_t pretransfer = 0;
    transfer.curl.easyGetinfo(transfer.easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    return pretransfer == 0;
}

HttpError curlFailure(CURLcode code, const Transfer& transfer, const char* detail) {
    const HttpOptions& options = transfer.options;
    const std::string& host = transfer.host;
    const std::string reason = detail[0] != '\0' ? detail : transfer.curl.easyStrerror(code);
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT: {
        const bool connectFirst = options.connectTimeout.count() > 0 &&
                                  (options.totalTimeout.count() == 0 || options.connectTimeout <= options.totalTimeout);
        if (connectFirst && isStillConnecting(transfer)) {
            return failure(HttpErrorKind::connectTimedOut, host,
                           fmt::format("could not connect within {}", durationText(options.connectTimeout)));
        }
        return failure(HttpErrorKind::timedOut, host,
                       fmt::format("timed out after {}", durationText(options.totalTimeout)));
    }
    case CURLE_FILESIZE_EXCEEDED:
        return stopFailure(HttpErrorKind::tooLarge, transfer);
    case CURLE_COULDNT_RESOLVE_HOST:
        return failure(HttpErrorKind::couldNotResolve, host, "failed: the host name could not be resolved");
    case CURLE_COULDNT_CONNECT:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return failure(HttpErrorKind::couldNotConnect, host, fmt::format("failed: {}", reason));
    case CURLE_TOO_MANY_REDIRECTS:
        return failure(HttpErrorKind::tooManyRedirects, host,
                       fmt::format("was redirected more than {} times", options.maxRedirects));
    case CURLE_UNSUPPORTED_PROTOCOL:
        // curl says the same of an answer without an HTTP status line (HTTP/0.9).
        if (std::string_view(reason).find("HTTP/0.9") != std::string_view::npos) {
            return failure(HttpErrorKind::notHttp, host, "failed: the answer is not HTTP");
        }
        return failure(HttpErrorKind::redirectRefused, host, "was redirected to an address that is not https");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return failure(HttpErrorKind::insecure, host, fmt::format("failed: no secure connection ({})", reason));
    case CURLE_ABORTED_BY_CALLBACK:
        return stopFailure(HttpErrorKind::cancelled, transfer);
    case CURLE_WEIRD_SERVER_REPLY:
        return failure(HttpErrorKind::notHttp, host, "failed: the answer is not HTTP");
    default:
        return failure(HttpErrorKind::transport, host, fmt::format("failed: {}", reason));
    }
}

std::expected<HeaderList, HttpError> headerList(const CurlLibrary& curl, const HttpRequest& request,
                                                const std::string& host) {
    HeaderList list(nullptr, curl.slistFreeAll);
    const auto append = [&](const std::string& line) {
        curl_slist* next = curl.slistAppend(list.get(), line.c_str());
        if (next == nullptr) {
            return false;
        }
        (void)list.release();
        list.reset(next);
        return true;
    };
    bool hasExpect = false;
    bool hasContentType = false;
    for (const HttpHeader& header : request.headers) {
        if (!isToken(header.name)) {
            return std::unexpected(failure(HttpErrorKind::invalidRequest, host,
                                           fmt::format("refused: \"{}\" is not a valid header name",
                                                       withoutControlCharacters(header.name))));
        }
        hasExpect = hasExpect || equalsIgnoringCase(header.name, "Expect");
        hasContentType = hasContentType || equalsIgnoringCase(header.name, "Content-Type");
        const std::string value = trimmedSpaces(withoutControlCharacters(header.value));
        // curl reads "Name:" as "drop this header"; "Name;" sends it empty.
        if (!append(value.empty() ? header.name + ";" : header.name + ": " + value)) {
            return std::unexpected(failure(HttpErrorKind::transport, host, "failed: out of memory"));
        }
    }
    // No waiting for "100 Continue" before a large body, and no form type the caller did not ask for.
    if ((!hasExpect && !append("Expect:")) || (!hasContentType && !append("Content-Type:"))) {
        return std::unexpected(failure(HttpErrorKind::transport, host, "failed: out of memory"));
    }
    return list;
}

std::optional<HttpError> checkedOptions(const HttpOptions& options, const std::string& host) {
    if (options.connectTimeout.count() < 0 || options.totalTimeout.count() < 0 || options.idleTimeout.count() < 0 ||
        options.maxRedirects < 0) {
        return failure(HttpErrorKind::invalidRequest, host, "refused: a limit is negative");
    }
    return std::nullopt;
}

std::expected<HttpUrl, HttpError> checkedUrl(const HttpRequest& request, const HttpOptions& options) {
    auto url = HttpUrl::parse(request.url, options.keepDotSegments);
    if (!url) {
        return std::unexpected(
            HttpError(HttpErrorKind::invalidRequest, "", "request refused: the address is not a valid URL"));
    }
    if (url->scheme == "http" && options.allowLoopbackHttp) {
        if (!isLoopbackHost(url->host) && !(options.allowLocalNetworkHttp && isLocalNetworkHost(url->host))) {
            return std::unexpected(loopbackOnly(url->host, options));
        }
    } else if (url->scheme != "https") {
        return std::unexpected(failure(HttpErrorKind::protocolRefused, url->host, "refused: only https is allowed"));
    }
    return *url;
}

void setMethodAndBody(const CurlLibrary& curl, CURL* easy, const HttpRequest& request) {
    const std::string& method = request.method;
    if (method == "HEAD") {
        curl.easySetopt(easy, CURLOPT_NOBODY, 1L);
        return;
    }
    if (method == "GET" && request.body.empty()) {
        curl.easySetopt(easy, CURLOPT_HTTPGET, 1L);
        return;
    }
    if (method != "POST") {
        curl.easySetopt(easy, CURLOPT_CUSTOMREQUEST, method.c_str());
    }
    if (!request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
        curl.easySetopt(easy, CURLOPT_POSTFIELDS, request.body.data());
        curl.easySetopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    }
}

long clampedMillis(std::chrono::milliseconds duration) {
    return static_cast<long>(std::min<std::chrono::milliseconds::rep>(duration.count(), 0x7fffffff));
}

void setTransferOptions(Transfer& transfer, const HttpUrl& url, curl_slist* headers, char* errorBuffer) {
    const CurlLibrary& curl = transfer.curl;
    CURL* easy = transfer.easy;
    const HttpOptions& options = transfer.options;
    const bool plain = url.scheme == "http";
    curl.easySetopt(easy, CURLOPT_URL, url.text.c_str());
    curl.easySetopt(easy, CURLOPT_PATH_AS_IS, options.keepDotSegments ? 1L : 0L);
    curl.easySetopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl.easySetopt(easy, CURLOPT_HTTPHEADER, headers);
    curl.easySetopt(easy, CURLOPT_PROTOCOLS_STR, plain ? "http" : "https");
    curl.easySetopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl.easySetopt(easy, CURLOPT_FOLLOWLOCATION, options.maxRedirects > 0 ? 1L : 0L);
    curl.easySetopt(easy, CURLOPT_MAXREDIRS, static_cast<long>(options.maxRedirects));
    curl.easySetopt(easy, CURLOPT_CONNECTTIMEOUT_MS, clampedMillis(options.connectTimeout));
    curl.easySetopt(easy, CURLOPT_TIMEOUT_MS, clampedMillis(options.totalTimeout));
    if (options.maxResponseBytes > 0) {
        curl.easySetopt(easy, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(std::min<std::size_t>(options.maxResponseBytes, INT64_MAX)));
    }
    if (options.trustedCertificatesPem) {
        curl_blob blob{const_cast<char*>(options.trustedCertificatesPem->data()),
                       options.trustedCertificatesPem->size(), CURL_BLOB_NOCOPY};
        // Without a copy: the options outlive the transfer.
        curl.easySetopt(easy, CURLOPT_CAINFO_BLOB, &blob);
        curl.easySetopt(easy, CURLOPT_CAPATH, nullptr);
    }
    if (isLoopbackHost(url.host) || (plain && options.allowLocalNetworkHttp)) {
        // A proxy from the environment would carry a loopback (or local-network) request off
        // this machine (or network).
        curl.easySetopt(easy, CURLOPT_PROXY, "");
    }
    if (plain) {
        curl.easySetopt(easy, CURLOPT_OPENSOCKETFUNCTION, openLoopbackSocket);
        curl.easySetopt(easy, CURLOPT_OPENSOCKETDATA, &transfer);
    }
    curl.easySetopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl.easySetopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl.easySetopt(easy, CURLOPT_WRITEFUNCTION, onBodyData);
    curl.easySetopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl.easySetopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl.easySetopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl.easySetopt(easy, CURLOPT_XFERINFODATA, &transfer);
}

// Drives the transfer through a multi handle so that the token and the idle clock are looked at
// every few milliseconds even while no byte arrives.
std::optional<CURLcode> runTransfer(Transfer& transfer) {
    const CurlLibrary& curl = transfer.curl;
    MultiHandle multi(curl.multiInit(), curl.multiCleanup);
    if (!multi || curl.multiAddHandle(multi.get(), transfer.easy) != CURLM_OK) {
        return CURLE_OUT_OF_MEMORY;
    }
    std::optional<CURLcode> result;
    int running = 1;
    while (running > 0) {
        if (curl.multiPerform(multi.get(), &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        transfer.checkLimits();
        if (running == 0 || transfer.stop) {
            break;
        }
        if (curl.multiPoll(multi.get(), nullptr, 0, pollMillis, nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    int queued = 0;
    while (CURLMsg* message = curl.multiInfoRead(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE) {
            result = message->data.result;
        }
    }
    curl.multiRemoveHandle(multi.get(), transfer.easy);
    if (transfer.stop) {
        return std::nullopt;
    }
    return result.value_or(CURLE_FAILED_INIT);
}

std::expected<HttpResponse, HttpError> perform(const HttpRequest& request, const HttpOptions& options,
                                               const HttpStreamHandlers* handlers) {
    // Before the URL is read: reading it takes the library too.
    const auto& library = CurlLibrary::shared();
    if (!library) {
        return std::unexpected(HttpError(HttpErrorKind::transport, "", fmt::format("request failed: {}", library.error())));
    }
    const CurlLibrary& curl = *library;
    const auto url = checkedUrl(request, options);
    if (!url) {
        return std::unexpected(url.error());
    }
    if (auto invalid = checkedOptions(options, url->host)) {
        return std::unexpected(*invalid);
    }
    if (!isToken(request.method)) {
        return std::unexpected(failure(HttpErrorKind::invalidRequest, url->host, "refused: the method is not valid"));
    }
    auto headers = headerList(curl, request, url->host);
    if (!headers) {
        return std::unexpected(headers.error());
    }
    // Before the handle, which may look at the list until it is cleaned up.
    HeaderList pinned(nullptr, curl.slistFreeAll);
    for (const std::string& entry : options.pinnedAddresses) {
        curl_slist* next = curl.slistAppend(pinned.get(), entry.c_str());
        if (next == nullptr) {
            return std::unexpected(failure(HttpErrorKind::transport, url->host, "failed: out of memory"));
        }
        (void)pinned.release();
        pinned.reset(next);
    }
    EasyHandle easy(curl.easyInit(), curl.easyCleanup);
    if (!easy) {
        return std::unexpected(failure(HttpErrorKind::transport, url->host, "failed: out of memory"));
    }
    Transfer transfer(curl, options, handlers, url->host, easy.get());
    char errorBuffer[CURL_ERROR_SIZE] = {};
    setTransferOptions(transfer, *url, headers->get(), errorBuffer);
    if (pinned) {
        curl.easySetopt(easy.get(), CURLOPT_RESOLVE, pinned.get());
    }
    setMethodAndBody(curl, easy.get(), request);

    const auto code = runTransfer(transfer);
    if (transfer.handlerFailure) {
        std::rethrow_exception(transfer.handlerFailure);
    }
    if (!code) {
        return std::unexpected(stopFailure(*transfer.stop, transfer));
    }
    if (*code != CURLE_OK) {
        return std::unexpected(curlFailure(*code, transfer, errorBuffer));
    }
    // An answer without a body never reached the body callback.
    if (!transfer.deliverHead() || transfer.stop) {
        if (transfer.handlerFailure) {
            std::rethrow_exception(transfer.handlerFailure);
        }
        return std::unexpected(stopFailure(transfer.stop.value_or(HttpErrorKind::cancelled), transfer));
    }
    return std::move(transfer.response);
}

} // namespace

std::optional<std::string> HttpResponse::header(std::string_view name) const {
    for (const HttpHeader& header : headers) {
        if (equalsIgnoringCase(header.name, name)) {
            return header.value;
        }
    }
    return std::nullopt;
}

// libcurl is loaded by the first request, not here: a program holds a client from its start.
HttpClient::HttpClient() = default;

HttpClient::HttpClient(std::string trustedCertificatesPem) : trustedCertificatesPem_(std::move(trustedCertificatesPem)) {}

std::expected<HttpResponse, HttpError> HttpClient::send(const HttpRequest& request, const HttpOptions& options) const {
    if (trustedCertificatesPem_ && !options.trustedCertificatesPem) {
        HttpOptions trusting = options;
        trusting.trustedCertificatesPem = trustedCertificatesPem_;
        return perform(request, trusting, nullptr);
    }
    return perform(request, options, nullptr);
}

std::expected<HttpResponse, HttpError> HttpClient::stream(const HttpRequest& request, const HttpOptions& options,
                                                          const HttpStreamHandlers& handlers) const {
    if (trustedCertificatesPem_ && !options.trustedCertificatesPem) {
        HttpOptions trusting = options;
        trusting.trustedCertificatesPem = trustedCertificatesPem_;
        return perform(request, trusting, &handlers);
    }
    return perform(request, options, &handlers);
}

} // namespace zelk::platform
