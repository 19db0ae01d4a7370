#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "Support/ResourceBound.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "Zelkbase/Cloud/Credits/ZelkLoopbackHTTP.hpp"

namespace zelk {
namespace {
namespace L = ZelkLoopbackHTTP;
using platform::UniqueFd;
using Kind = ZelkCreditsError::Kind;

constexpr const char* kState = "expected-state_123";

UniqueFd connectTo(std::uint16_t port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A read deadline: a listener that never answers fails the test instead of hanging it.
    timeval limit{};
    limit.tv_sec = 15;
    ::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    return fd;
}

void sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t sent = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
}

// Everything the listener sends until it closes the connection.
std::string readAll(int fd) {
    std::string out;
    char buffer[4096];
    while (true) {
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            return out;
        }
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

std::string roundTrip(std::uint16_t port, std::string_view request) {
    UniqueFd fd = connectTo(port);
    sendAll(fd.get(), request);
    return readAll(fd.get());
}

std::string get(std::string_view target) {
    return "GET " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// One listener and its accept loop on a thread the fixture joins.
struct ListenerTest : ::testing::Test {
    L::Listener listener = L::bindEphemeralLoopback();
    ZelkLoopbackCancelSignal signal;
    std::future<L::LoopResult> loop;

    void start(double timeout = 60) {
        loop = std::async(std::launch::async,
                          [this, timeout] { return L::blockingAcceptLoop(listener.fd, kState, timeout, signal); });
    }
    L::LoopResult finish() {
        EXPECT_EQ(loop.wait_for(std::chrono::seconds(30)), std::future_status::ready);
        return loop.get();
    }
    ZelkLoopbackCallbackHit hit() {
        auto result = finish();
        EXPECT_TRUE(std::holds_alternative<ZelkLoopbackCallbackHit>(result));
        return std::holds_alternative<ZelkLoopbackCallbackHit>(result) ? std::get<ZelkLoopbackCallbackHit>(result)
                                                                        : ZelkLoopbackCallbackHit{};
    }
    ZelkCreditsError failure() {
        auto result = finish();
        EXPECT_TRUE(std::holds_alternative<ZelkCreditsError>(result));
        if (auto* hit = std::get_if<ZelkLoopbackCallbackHit>(&result)) {
            ::close(hit->clientFD);
        }
        return std::holds_alternative<ZelkCreditsError>(result) ? std::get<ZelkCreditsError>(result)
                                                                 : ZelkCreditsError::of(Kind::insufficientCredits);
    }
    // A valid callback whose connection answers with a marker page, so the client sees the end.
    void completeWith(std::string_view code) {
        std::thread browser([&] {
            const std::string answer = roundTrip(listener.port, get("/?code=" + std::string(code) + "&state=" + kState));
            EXPECT_NE(answer.find("done"), std::string::npos);
        });
        auto h = hit();
        L::writeRawResponse(h.clientFD, L::pageResponse(200, "OK", "done"));
        ::close(h.clientFD);
        browser.join();
        lastCode = h.code;
    }
    void TearDown() override {
        if (loop.valid()) {
            signal.cancel();
            loop.wait();
        }
        ::close(listener.fd);
    }
    std::string lastCode;
};

TEST_F(ListenerTest, ProbesAndCodelessCallbacksKeepItWaiting) {
    start();
    EXPECT_EQ(roundTrip(listener.port, get("/favicon.ico")), L::noContentResponse);
    EXPECT_EQ(roundTrip(listener.port, get("/robots.txt?x=1")), L::noContentResponse);
    const std::string missing = roundTrip(listener.port, get(std::string("/?state=") + kState));
    EXPECT_TRUE(missing.starts_with("HTTP/1.1 400 Bad Request\r\n"));
    EXPECT_NE(missing.find("#ffb84d"), std::string::npos);
    EXPECT_TRUE(roundTrip(listener.port, get("*")).starts_with("HTTP/1.1 400")); // not an address
    EXPECT_TRUE(roundTrip(listener.port, get("/?code=%zz")).starts_with("HTTP/1.1 400"));
    // Any path works; the code is trimmed; "+" is kept as written.
    completeWith("%20a+b%0A");
    EXPECT_EQ(lastCode, "a+b");
}

// The forged state differs from the real one in its last character only.
std::string sameLengthForgery() {
    std::string forged = kState;
    forged.back() = forged.back() == '3' ? '4' : '3';
    return forged;
}

TEST(ListenerStates, ACodeWithAWrongMissingOrBlankStateEndsTheSignInAsFailed) {
    const std::string forged[] = {
        "/?code=abc&state=" + sameLengthForgery(),
        "/?code=abc&state=wrong",
        "/?code=abc",
        "/?code=abc&state=%20",
        std::string("/?code=abc&state=") + kState + "&state=" + sameLengthForgery(), // the last one counts
    };
    ASSERT_EQ(sameLengthForgery().size(), std::string(kState).size());
    for (const auto& target : forged) {
        SCOPED_TRACE(target);
        L::Listener listener = L::bindEphemeralLoopback();
        UniqueFd listening(listener.fd);
        ZelkLoopbackCancelSignal signal;
        auto loop = std::async(std::launch::async,
                               [&] { return L::blockingAcceptLoop(listener.fd, kState, 60, signal); });
        const std::string answer = roundTrip(listener.port, get(target));
        EXPECT_TRUE(answer.starts_with("HTTP/1.1 400"));
        EXPECT_NE(answer.find("Connection verification failed"), std::string::npos);
        if (loop.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ADD_FAILURE() << "the listener went on waiting after the mismatch page";
            signal.cancel();
        }
        const auto result = loop.get();
        ASSERT_TRUE(std::holds_alternative<ZelkCreditsError>(result));
        EXPECT_EQ(std::get<ZelkCreditsError>(result),
                  ZelkCreditsError::signInFailed("OAuth state mismatch during loopback sign-in."));
    }
}

TEST_F(ListenerTest, AStateGivenTwiceIsJudgedByItsLastValue) {
    start();
    std::thread browser([&] {
        const std::string answer =
            roundTrip(listener.port, get(std::string("/?code=real&state=wrong&state=") + kState));
        EXPECT_NE(answer.find("done"), std::string::npos);
    });
    auto h = hit();
    L::writeRawResponse(h.clientFD, L::pageResponse(200, "OK", "done"));
    ::close(h.clientFD);
    browser.join();
    EXPECT_EQ(h.code, "real");
}

TEST_F(ListenerTest, IdleConnectionsCannotHoldUpTheRealCallback) {
    start();
    UniqueFd idle[] = {connectTo(listener.port), connectTo(listener.port), connectTo(listener.port)};
    sendAll(idle[1].get(), "GET /?code=half");
    std::this_thread::sleep_for(std::chrono::milliseconds(50)); // the three are taken first
    const auto began = std::chrono::steady_clock::now();
    completeWith("prompt");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(lastCode, "prompt");
    EXPECT_LT(took.count(), test::boundSeconds(1.0));
}

TEST_F(ListenerTest, StateTwiceWithTheSameRightValueIsAccepted) {
    start();
    std::thread browser([&] {
        const std::string answer =
            roundTrip(listener.port, get(std::string("/?code=twice&state=") + kState + "&state=" + kState));
        EXPECT_NE(answer.find("done"), std::string::npos);
    });
    auto h = hit();
    L::writeRawResponse(h.clientFD, L::pageResponse(200, "OK", "done"));
    ::close(h.clientFD);
    browser.join();
    EXPECT_EQ(h.code, "twice");
}

TEST_F(ListenerTest, PortalErrorWithoutStateEndsTheSignInWithItsMessage) {
    start();
    const std::string answer =
        roundTrip(listener.port, get("/?error=access_denied&error_description=User%20declined"));
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 400"));
    EXPECT_NE(answer.find("Connection declined"), std::string::npos);
    EXPECT_NE(answer.find("User declined"), std::string::npos);
    EXPECT_EQ(answer.find("Connection verification failed"), std::string::npos);
    EXPECT_EQ(failure(), ZelkCreditsError::signInFailed("User declined"));
}

TEST_F(ListenerTest, PortalErrorWithTheRightStateEndsTheSignIn) {
    start();
    const std::string answer = roundTrip(
        listener.port, get(std::string("/cb?error=access_denied&error_description=%3Cb%3ENo%3C%2Fb%3E&state=") + kState));
    EXPECT_NE(answer.find("Connection declined"), std::string::npos);
    EXPECT_NE(answer.find("&lt;b&gt;No&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(answer.find("<b>"), std::string::npos);
    EXPECT_EQ(failure(), ZelkCreditsError::signInFailed("<b>No</b>"));
}

TEST_F(ListenerTest, PortalErrorWithoutDescriptionCarriesTheCode) {
    start();
    const std::string answer = roundTrip(listener.port, get(std::string("/?error=access_denied&state=") + kState));
    EXPECT_NE(answer.find("<p style=\"color:rgba(255,255,255,0.78);margin:0\">access_denied</p>"), std::string::npos);
    EXPECT_EQ(failure(), ZelkCreditsError::signInFailed("access_denied"));
}

TEST_F(ListenerTest, BrokenClientsAreDroppedWithoutAnswer) {
    start();
    {
        // A request line that never ends: the client gives up writing.
        UniqueFd fd = connectTo(listener.port);
        sendAll(fd.get(), std::string("GET /?code=a&state=") + kState + " HTTP/1.1");
        ::shutdown(fd.get(), SHUT_WR);
        EXPECT_EQ(readAll(fd.get()), "");
    }
    {
        UniqueFd fd = connectTo(listener.port);
        sendAll(fd.get(), "GET /?" + std::string(9000, 'a'));
        EXPECT_EQ(readAll(fd.get()), "");
    }
    {
        UniqueFd fd = connectTo(listener.port); // connects and leaves at once
    }
    {
        UniqueFd fd = connectTo(listener.port);
        sendAll(fd.get(), "GET\r\n\r\n"); // one piece only
        EXPECT_EQ(readAll(fd.get()), "");
    }
    completeWith("after");
    EXPECT_EQ(lastCode, "after");
}

TEST_F(ListenerTest, TricklingClientCannotHoldTheLoop) {
    start();
    UniqueFd trickler = connectTo(listener.port);
    sendAll(trickler.get(), "G");
    std::atomic<bool> stop = false;
    std::thread drip([&] {
        for (int i = 0; i < 100 && !stop; ++i) {
            sendAll(trickler.get(), "E");
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    const auto began = std::chrono::steady_clock::now();
    completeWith("patient"); // served beside the trickler, not after it
    stop = true;
    drip.join();
    EXPECT_EQ(lastCode, "patient");
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(9));
    EXPECT_EQ(readAll(trickler.get()), "");
}

TEST_F(ListenerTest, CancelReturnsAtOnceAndFreesThePort) {
    start(600);
    signal.cancel();
    EXPECT_EQ(failure().kind(), Kind::signInCancelled);
    const auto port = listener.port;
    ::close(listener.fd);
    UniqueFd again(::socket(AF_INET, SOCK_STREAM, 0));
    const int one = 1;
    ::setsockopt(again.get(), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(again.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    listener.fd = again.release();
}

TEST_F(ListenerTest, AlreadyCancelledAndZeroTimeout) {
    signal.cancel();
    EXPECT_EQ(std::get<ZelkCreditsError>(L::blockingAcceptLoop(listener.fd, kState, 60, signal)).kind(),
              Kind::signInCancelled);
    ZelkLoopbackCancelSignal fresh;
    const auto began = std::chrono::steady_clock::now();
    EXPECT_EQ(std::get<ZelkCreditsError>(L::blockingAcceptLoop(listener.fd, kState, 0, fresh)).kind(),
              Kind::signInTimedOut);
    EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(990));
}

TEST(ZelkLoopbackHTTPPages, ExactFormsAndByteLengths) {
    EXPECT_EQ(L::escapeHTML("a&<b>\"'"), "a&amp;&lt;b&gt;&quot;'");
    const std::string page = L::callbackPage("T<", "M&", "#abcdef");
    EXPECT_TRUE(page.starts_with("<!doctype html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>T&lt;</title></head>\n"));
    EXPECT_NE(page.find("<h2 style=\"color:#abcdef;margin:0 0 12px 0\">T&lt;</h2>\n"), std::string::npos);
    EXPECT_TRUE(page.ends_with("</div>\n</body>\n</html>"));
    const std::string html = "✓ Bağlandı";
    EXPECT_EQ(L::pageResponse(200, "OK", html),
              "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 14\r\n"
              "Connection: close\r\n\r\n✓ Bağlandı");
    const std::string connected = L::connectedResponse(ZelkLanguage(ZelkLanguage::tr));
    EXPECT_NE(connected.find("✓ Halvero Hesabı Bağlandı"), std::string::npos);
    EXPECT_NE(connected.find("<html lang=\"en\">"), std::string::npos);
    const auto body = connected.substr(connected.find("\r\n\r\n") + 4);
    EXPECT_NE(connected.find("Content-Length: " + std::to_string(body.size()) + "\r\n"), std::string::npos);
}

TEST(ZelkPKCECrypto, KnownVectorAndLengths) {
    // The example pair of the PKCE standard.
    EXPECT_EQ(ZelkPKCECrypto::sha256Base64URL("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    const auto verifier = ZelkPKCECrypto::randomBase64URL(32);
    const auto state = ZelkPKCECrypto::randomBase64URL(16);
    ASSERT_TRUE(verifier && state);
    EXPECT_EQ(verifier->size(), 43u);
    EXPECT_EQ(state->size(), 22u);
    EXPECT_EQ(verifier->find_first_of("+/="), std::string::npos);
    EXPECT_NE(*verifier, *ZelkPKCECrypto::randomBase64URL(32));
}

} // namespace
} // namespace zelk
