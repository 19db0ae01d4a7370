#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "Zelkbase/Cloud/Credits/ZelkCreditsError.hpp"

namespace zelk {

// Verifier, challenge and state of one browser sign-in, from the secure random source only.
namespace ZelkPKCECrypto {
// Unpadded base64url of `byteCount` secure random bytes; nothing when the source fails.
std::optional<std::string> randomBase64URL(std::size_t byteCount);
// Unpadded base64url of the SHA-256 of the text's bytes (the S256 challenge of a verifier).
std::string sha256Base64URL(std::string_view text);
std::string base64URL(std::string_view bytes);
} // namespace ZelkPKCECrypto

// Wakes the listener's blocked poll from another thread through a pipe. Once raised it stays
// raised; the loop notices it at once.
class ZelkLoopbackCancelSignal {
  public:
    ZelkLoopbackCancelSignal();
    ~ZelkLoopbackCancelSignal();
    ZelkLoopbackCancelSignal(const ZelkLoopbackCancelSignal&) = delete;
    ZelkLoopbackCancelSignal& operator=(const ZelkLoopbackCancelSignal&) = delete;

    void cancel();
    bool isCancelled() const;
    int readFD() const;
    void closeDescriptors();

  private:
    mutable std::mutex lock_;
    int readFD_ = -1;
    int writeFD_ = -1;
    bool cancelled_ = false;
};

// What the listener hands back: the code and the browser's connection, still open for the page
// that tells the user how the sign-in ended.
struct ZelkLoopbackCallbackHit {
    std::string code;
    int clientFD = -1;
};

namespace ZelkLoopbackHTTP {

struct Listener {
    int fd = -1;
    std::uint16_t port = 0;
};

// The most a request line may take, and the longest one connection may take to send it.
inline constexpr std::size_t maxRequestBytes = 8192;
inline constexpr std::chrono::milliseconds connectionDeadline{5000};

// Listens on 127.0.0.1 (never another interface) at a port the system picks; throws signInFailed.
Listener bindEphemeralLoopback();
// The request target of the first line, read until CRLF within `deadline`; nothing for a line
// without CRLF, beyond the size limit, not UTF-8, or with fewer than two pieces.
std::optional<std::string> readRequestTarget(int fd, std::chrono::milliseconds deadline = connectionDeadline);
// The same from bytes already read: the target of the line before the first CRLF.
std::optional<std::string> requestTargetOf(std::string_view collected);
void writeRawResponse(int fd, std::string_view text);

using LoopResult = std::variant<ZelkLoopbackCallbackHit, ZelkCreditsError>;
// Reads connections side by side and answers them until a callback with the expected state and a code arrives,
// the portal reports an error for this sign-in, the time limit passes, or the signal is raised.
LoopResult blockingAcceptLoop(int listenFD, const std::string& expectedState, double timeoutSeconds,
                              ZelkLoopbackCancelSignal& cancelSignal);

std::string escapeHTML(std::string_view text);
std::string callbackPage(std::string_view title, std::string_view message, std::string_view accentHex);
std::string pageResponse(int status, std::string_view reason, std::string_view html);
inline constexpr std::string_view noContentResponse = "HTTP/1.1 204 No Content\r\nConnection: close\r\n\r\n";

// The two pages sent after the loop ended, in the current language.
std::string codeNotRedeemedResponse(ZelkLanguage language);
std::string connectedResponse(ZelkLanguage language);
// A sign-out or cancel in the app while the code was being redeemed.
std::string signInCancelledResponse(ZelkLanguage language);
// The code was redeemed but the token could not be written to the account file.
std::string tokenNotSavedResponse(ZelkLanguage language);

} // namespace ZelkLoopbackHTTP
} // namespace zelk
