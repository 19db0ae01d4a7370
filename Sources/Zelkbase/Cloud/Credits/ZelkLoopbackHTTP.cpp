#include "Zelkbase/Cloud/Credits/ZelkLoopbackHTTP.hpp"

#include <cerrno>
#include <cmath>
#include <map>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {
namespace {
using Clock = std::chrono::steady_clock;

int millisLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 60'000));
}

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const auto byte = crypto::hexByte(text[i + 1], text[i + 2]);
        if (!byte) {
            return std::nullopt;
        }
        out += static_cast<char>(*byte);
        i += 2;
    }
    if (!unicode::isValidUtf8(out)) {
        return std::nullopt;
    }
    return out;
}

struct Query {
    std::map<std::string, std::string> values; // the last value of each name
};

// The path and query of an origin-form target, or nothing when it is no usable address.
std::optional<std::pair<std::string, Query>> parseTarget(std::string_view target) {
    if (target.empty() || target.front() != '/') {
        return std::nullopt;
    }
    target = target.substr(0, target.find('#'));
    const auto mark = target.find('?');
    auto path = percentDecoded(target.substr(0, mark));
    if (!path) {
        return std::nullopt;
    }
    Query query;
    if (mark != std::string_view::npos) {
        std::string_view rest = target.substr(mark + 1);
        while (true) {
            const auto amp = rest.find('&');
            const std::string_view item = rest.substr(0, amp);
            const auto equals = item.find('=');
            auto name = percentDecoded(item.substr(0, equals));
            if (!name) {
                return std::nullopt;
            }
            if (equals != std::string_view::npos) {
                auto value = percentDecoded(item.substr(equals + 1));
                if (!value) {
                    return std::nullopt;
                }
                query.values[*name] = *value;
            }
            if (amp == std::string_view::npos) {
                break;
            }
            rest = rest.substr(amp + 1);
        }
    }
    return std::make_pair(std::move(*path), std::move(query));
}

void sendPage(int fd, int status, std::string_view accent, std::string_view title, std::string_view message) {
    ZelkLoopbackHTTP::writeRawResponse(
        fd, ZelkLoopbackHTTP::pageResponse(status, status == 200 ? "OK" : "Bad Request",
                                           ZelkLoopbackHTTP::callbackPage(title, message, accent)));
}

void setSocketTimeouts(int fd) {
    timeval limit{};
    limit.tv_sec = 5;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
}

} // namespace

namespace ZelkPKCECrypto {

std::string base64URL(std::string_view bytes) {
    std::string text = crypto::base64Encode(bytes);
    std::string out;
    for (const char c : text) {
        if (c == '+') {
            out += '-';
        } else if (c == '/') {
            out += '_';
        } else if (c != '=') {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> randomBase64URL(std::size_t byteCount) {
    const auto bytes = crypto::secureRandomBytes(byteCount);
    if (!bytes) {
        return std::nullopt;
    }
    return base64URL(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

std::string sha256Base64URL(std::string_view text) {
    const auto digest = crypto::sha256(text);
    return base64URL(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

} // namespace ZelkPKCECrypto

ZelkLoopbackCancelSignal::ZelkLoopbackCancelSignal() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) == 0) {
        readFD_ = fds[0];
        writeFD_ = fds[1];
    }
}

ZelkLoopbackCancelSignal::~ZelkLoopbackCancelSignal() {
    closeDescriptors();
}

void ZelkLoopbackCancelSignal::cancel() {
    std::lock_guard guard(lock_);
    cancelled_ = true;
    if (writeFD_ >= 0) {
        const char one = 1;
        (void)::write(writeFD_, &one, 1);
    }
}

bool ZelkLoopbackCancelSignal::isCancelled() const {
    std::lock_guard guard(lock_);
    return cancelled_;
}

int ZelkLoopbackCancelSignal::readFD() const {
    std::lock_guard guard(lock_);
    return readFD_;
}

void ZelkLoopbackCancelSignal::closeDescriptors() {
    std::lock_guard guard(lock_);
    for (int* fd : {&readFD_, &writeFD_}) {
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
    }
}

namespace ZelkLoopbackHTTP {

Listener bindEphemeralLoopback() {
    const ZelkLanguage language = ZelkLanguage::current();
    platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd) {
        throw ZelkCreditsError::signInFailed(
            zelkText("Could not open local loopback socket.", "Yerel bağlantı soketi açılamadı.", language));
    }
    const int one = 1;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw ZelkCreditsError::signInFailed(
            zelkText("Could not bind loopback callback port.", "Yerel geri çağrı portu bağlanamadı.", language));
    }
    if (::listen(fd.get(), 8) != 0) {
        throw ZelkCreditsError::signInFailed(
            zelkText("Could not listen on loopback callback port.", "Yerel geri çağrı portu dinlenemedi.", language));
    }
    socklen_t length = sizeof address;
    if (::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0 || address.sin_port == 0) {
        throw ZelkCreditsError::signInFailed(
            zelkText("Could not determine assigned loopback port.", "Atanan yerel port okunamadı.", language));
    }
    return {fd.release(), ntohs(address.sin_port)};
}

std::optional<std::string> readRequestTarget(int fd, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    std::string collected;
    bool lineEnded = false;
    while (collected.size() < maxRequestBytes) {
        pollfd entry{fd, POLLIN, 0};
        const int left = millisLeft(deadline);
        if (left == 0) {
            return std::nullopt; // a client that trickles cannot hold the loop past its deadline
        }
        const int ready = ::poll(&entry, 1, left);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            return std::nullopt;
        }
        char buffer[maxRequestBytes];
        const ssize_t got = ::recv(fd, buffer, maxRequestBytes - collected.size(), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        collected.append(buffer, static_cast<std::size_t>(got));
        if (collected.find("\r\n") != std::string::npos) {
            lineEnded = true;
            break;
        }
    }
    if (!lineEnded) {
        return std::nullopt;
    }
    return requestTargetOf(collected);
}

std::optional<std::string> requestTargetOf(std::string_view collected) {
    const auto end = collected.find("\r\n");
    if (end == std::string_view::npos || end > maxRequestBytes || !unicode::isValidUtf8(collected)) {
        return std::nullopt;
    }
    const std::string line(collected.substr(0, end));
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= line.size()) {
        const auto space = line.find(' ', start);
        const std::string piece = line.substr(start, space == std::string::npos ? std::string::npos : space - start);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (space == std::string::npos) {
            break;
        }
        start = space + 1;
    }
    if (pieces.size() < 2) {
        return std::nullopt;
    }
    return pieces[1];
}

void writeRawResponse(int fd, std::string_view text) {
    while (!text.empty()) {
        // MSG_NOSIGNAL: a browser that closed the tab must not end the program with SIGPIPE.
        const ssize_t sent = ::send(fd, text.data(), text.size(), MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) {
            continue;
        }
        if (sent <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(sent));
    }
}

std::string escapeHTML(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string callbackPage(std::string_view title, std::string_view message, std::string_view accentHex) {
    const std::string t = escapeHTML(title), m = escapeHTML(message);
    std::string page;
    page += "<!doctype html>\n";
    page += "<html lang=\"en\">\n";
    page += "<head><meta charset=\"utf-8\"><title>" + t + "</title></head>\n";
    page += "<body style=\"font-family:-apple-system,BlinkMacSystemFont,system-ui,sans-serif;background:#0d0e1a;"
            "color:#f8fafc;padding:48px;text-align:center;line-height:1.5\">\n";
    page += "<div style=\"max-width:460px;margin:0 auto;padding:28px;border-radius:16px;background:rgba(255,255,255,"
            "0.06);border:1px solid rgba(255,255,255,0.14)\">\n";
    page += "<h2 style=\"color:" + std::string(accentHex) + ";margin:0 0 12px 0\">" + t + "</h2>\n";
    page += "<p style=\"color:rgba(255,255,255,0.78);margin:0\">" + m + "</p>\n";
    page += "</div>\n";
    page += "</body>\n";
    page += "</html>";
    return page;
}

std::string pageResponse(int status, std::string_view reason, std::string_view html) {
    return "HTTP/1.1 " + std::to_string(status) + " " + std::string(reason) +
           "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + std::to_string(html.size()) +
           "\r\nConnection: close\r\n\r\n" + std::string(html);
}

std::string codeNotRedeemedResponse(ZelkLanguage language) {
    return pageResponse(400, "Bad Request",
                        callbackPage(zelkText("Connection code expired or invalid",
                                              "Bağlantı kodu geçersiz veya süresi doldu", language),
                                     zelkText("Please return to your Halvero app and click Connect again.",
                                              "Lütfen Halvero uygulamanıza dönüp yeniden Bağlan düğmesine tıklayın.",
                                              language),
                                     "#ff647c"));
}

std::string connectedResponse(ZelkLanguage language) {
    return pageResponse(
        200, "OK",
        callbackPage(zelkText("✓ Halvero Account Connected", "✓ Halvero Hesabı Bağlandı", language),
                     zelkText("Your shared credits are ready across all Halvero apps. You can close this browser tab.",
                              "Ortak kredileriniz tüm Halvero uygulamalarında kullanıma hazır. Bu tarayıcı sekmesini "
                              "kapatabilirsiniz.",
                              language),
                     "#3ee6a8"));
}

std::string signInCancelledResponse(ZelkLanguage language) {
    return pageResponse(200, "OK",
                        callbackPage(zelkText("Sign-in cancelled", "Giriş iptal edildi", language),
                                     zelkText("You signed out or cancelled in your Halvero app before the "
                                              "connection was saved. You can close this browser tab.",
                                              "Bağlantı kaydedilmeden önce Halvero uygulamanızda oturumu "
                                              "kapattınız ya da girişi iptal ettiniz. Bu tarayıcı sekmesini "
                                              "kapatabilirsiniz.",
                                              language),
                                     "#ffb84d"));
}

std::string tokenNotSavedResponse(ZelkLanguage language) {
    return pageResponse(400, "Bad Request",
                        callbackPage(zelkText("Connection not saved", "Bağlantı kaydedilemedi", language),
                                     zelkText("The account token could not be saved on this computer. Please "
                                              "return to your Halvero app and try again.",
                                              "Hesap jetonu bu bilgisayara kaydedilemedi. Lütfen Halvero "
                                              "uygulamanıza dönüp yeniden deneyin.",
                                              language),
                                     "#ff647c"));
}

namespace {

// Compares every byte whatever the first difference, so the time taken says nothing about how
// much of a guessed state was right.
bool sameSecret(std::string_view a, std::string_view b) {
    unsigned difference = a.size() == b.size() ? 0u : 1u;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto theirs = i < b.size() ? static_cast<unsigned char>(b[i]) : 0u;
        difference |= static_cast<unsigned char>(a[i]) ^ static_cast<unsigned>(theirs);
    }
    return difference == 0;
}

} // namespace

namespace {

// A connection whose request line is still arriving. Several are read side by side, so idle or
// trickling ones cannot hold up the browser's callback behind them.
struct PendingConnection {
    platform::UniqueFd fd;
    std::string bytes;
    Clock::time_point deadline;
};

// The most connections read at once; the oldest goes when another arrives.
constexpr std::size_t maxPendingConnections = 16;

// Answers one request; a result when it ends the loop.
std::optional<LoopResult> serveRequest(platform::UniqueFd& client, const std::optional<std::string>& target,
                                       const std::string& expectedState, ZelkLanguage language) {
    if (!target) {
        return std::nullopt;
    }
    const auto parsed = parseTarget(*target);
    if (!parsed) {
        sendPage(client.get(), 400, "#ff647c", zelkText("Invalid request", "Geçersiz istek", language),
                 zelkText("You can close this tab and try again.", "Bu sekmeyi kapatıp yeniden deneyebilirsiniz.",
                          language));
        return std::nullopt;
    }
    const auto& [path, query] = *parsed;
    if (path == "/favicon.ico" || path == "/robots.txt") {
        writeRawResponse(client.get(), noContentResponse);
        return std::nullopt;
    }
    const auto value = [&](const std::string& name) {
        auto found = query.values.find(name);
        return found == query.values.end() ? std::string() : found->second;
    };
    // The portal's error ends the sign-in whether or not it carries the state: a page that
    // forged one can only end a sign-in the user starts again, never sign anyone in.
    if (const std::string error = value("error"); !error.empty()) {
        const std::string detail = query.values.contains("error_description") ? value("error_description") : error;
        sendPage(client.get(), 400, "#ff647c", zelkText("Connection declined", "Bağlantı reddedildi", language),
                 detail);
        return ZelkCreditsError::signInFailed(detail);
    }
    const std::string code = unicode::trimWhitespaceAndNewlines(value("code"));
    if (code.empty()) {
        sendPage(client.get(), 400, "#ffb84d",
                 zelkText("Missing authorization code", "Yetkilendirme kodu eksik", language),
                 zelkText("You can close this tab and try connecting again.",
                          "Bu sekmeyi kapatıp yeniden bağlanmayı deneyebilirsiniz.", language));
        return std::nullopt;
    }
    // A code never counts without the right state (a repeated one is judged by its last value).
    // The page tells the user to try again, so the sign-in ends here and the button is free.
    const std::string state = unicode::trimWhitespaceAndNewlines(value("state"));
    if (state.empty() || !sameSecret(state, expectedState)) {
        sendPage(client.get(), 400, "#ff647c",
                 zelkText("Connection verification failed", "Bağlantı doğrulanamadı", language),
                 zelkText("Security state mismatch. Please close this tab and try again.",
                          "Güvenlik durumu uyuşmadı. Bu sekmeyi kapatıp yeniden deneyebilirsiniz.", language));
        return ZelkCreditsError::signInFailed(zelkText("OAuth state mismatch during loopback sign-in.",
                                                       "Geri çağrı güvenlik doğrulaması başarısız oldu.", language));
    }
    return ZelkLoopbackCallbackHit{code, client.release()};
}

// Reads what one connection has sent so far; true when it is done with (its request line is
// complete or it cannot become one), with `target` set when a line arrived.
bool readMore(PendingConnection& connection, std::optional<std::string>& target) {
    char buffer[maxRequestBytes];
    const ssize_t got = ::recv(connection.fd.get(), buffer, maxRequestBytes - connection.bytes.size(), MSG_DONTWAIT);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
        return false;
    }
    if (got <= 0) {
        return true;
    }
    connection.bytes.append(buffer, static_cast<std::size_t>(got));
    if (connection.bytes.find("\r\n") != std::string::npos) {
        target = requestTargetOf(connection.bytes);
        return true;
    }
    return connection.bytes.size() >= maxRequestBytes;
}

} // namespace

LoopResult blockingAcceptLoop(int listenFD, const std::string& expectedState, double timeoutSeconds,
                              ZelkLoopbackCancelSignal& cancelSignal) {
    using Kind = ZelkCreditsError::Kind;
    const double seconds = std::isnan(timeoutSeconds) ? 1.0 : std::max(timeoutSeconds, 1.0);
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(std::min(seconds, 1e7)));
    const ZelkLanguage language = ZelkLanguage::current();
    if (cancelSignal.isCancelled()) {
        return ZelkCreditsError::of(Kind::signInCancelled);
    }
    std::vector<PendingConnection> pending;
    while (true) {
        const auto now = Clock::now();
        if (now >= deadline) {
            return ZelkCreditsError::of(Kind::signInTimedOut);
        }
        std::erase_if(pending, [&](const PendingConnection& c) { return c.deadline <= now; });
        const int pipeFD = cancelSignal.readFD();
        std::vector<pollfd> entries = {{listenFD, POLLIN, 0}, {pipeFD, POLLIN, 0}};
        int wait = std::clamp(millisLeft(deadline), 100, 60'000);
        for (const auto& connection : pending) {
            entries.push_back({connection.fd.get(), POLLIN, 0});
            wait = std::min(wait, std::max(millisLeft(connection.deadline), 1));
        }
        if (pipeFD < 0) {
            entries[1].fd = -1; // poll skips a negative descriptor
        }
        const int ready = ::poll(entries.data(), entries.size(), wait);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            return ZelkCreditsError::signInFailed("Loopback poll error (" + std::to_string(errno) + ").");
        }
        if (cancelSignal.isCancelled() || (pipeFD >= 0 && (entries[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0)) {
            return ZelkCreditsError::of(Kind::signInCancelled);
        }
        if (ready == 0) {
            continue;
        }
        // The connections first: a request line that is complete is served before a new one.
        std::vector<PendingConnection> stillReading;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            auto& connection = pending[i];
            std::optional<std::string> target;
            if ((entries[i + 2].revents & (POLLIN | POLLERR | POLLHUP)) == 0 || !readMore(connection, target)) {
                stillReading.push_back(std::move(connection));
                continue;
            }
            if (auto result = serveRequest(connection.fd, target, expectedState, language)) {
                return std::move(*result);
            }
        }
        pending = std::move(stillReading);
        if ((entries[0].revents & POLLIN) == 0) {
            continue;
        }
        platform::UniqueFd client(::accept4(listenFD, nullptr, nullptr, SOCK_CLOEXEC));
        if (!client) {
            if (errno == EINTR || errno == EAGAIN || errno == ECONNABORTED) {
                continue;
            }
            return ZelkCreditsError::signInFailed("Loopback accept error (" + std::to_string(errno) + ").");
        }
        setSocketTimeouts(client.get());
        if (pending.size() >= maxPendingConnections) {
            pending.erase(pending.begin());
        }
        pending.push_back({std::move(client), {}, Clock::now() + connectionDeadline});
    }
}

} // namespace ZelkLoopbackHTTP
} // namespace zelk
