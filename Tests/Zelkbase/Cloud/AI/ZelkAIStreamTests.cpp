#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <exception>
#include <mutex>
#include <vector>

#include <fmt/format.h>

#include <csignal>
#include <filesystem>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "ChatPeerFakes.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "ZelkPlatform/Process/Subprocess.hpp"
#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClient.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStreamParser.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"

namespace zelk {
namespace {

using namespace std::chrono_literals;
using testing::ChatStreamServer;
using testing::Gate;
using testing::RawChatPeer;
using testing::sseDelta;
using P = ZelkAIProvider;
using E = ZelkAIClientError;

// Everything a stream delivered, and how it ended.
struct Outcome {
    std::vector<std::string> fragments;
    std::exception_ptr error;

    std::string text() const {
        std::string joined;
        for (const auto& f : fragments) {
            joined += f;
        }
        return joined;
    }
    std::optional<E> clientError() const {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const E& e) {
            return e;
        } catch (...) {
        }
        return std::nullopt;
    }
    std::optional<platform::HttpErrorKind> httpErrorKind() const {
        try {
            if (error)
                std::rethrow_exception(error);
        } catch (const E& e) {
            if (e.cause()) {
                return e.cause()->kind();
            }
        } catch (...) {
        }
        return std::nullopt;
    }
};

Outcome drain(ZelkAIStream& stream) {
    Outcome outcome;
    try {
        while (auto fragment = stream.next(20s)) {
            outcome.fragments.push_back(std::move(*fragment));
        }
    } catch (...) {
        outcome.error = std::current_exception();
    }
    EXPECT_TRUE(stream.isFinished()) << "the stream did not end within its deadline";
    return outcome;
}

struct ChatStreamTest : ::testing::Test {
    testing::TempHome home;
    testing::ScopedEnv noApi{"HALVERO_API_URL", std::nullopt};
    // Before the server: its threads may still be leaving the gate while it shuts down.
    Gate release;
    ChatStreamServer server;
    std::shared_ptr<ZelkCreditsAccountManager> manager =
        std::make_shared<ZelkCreditsAccountManager>(home.path() / "acc", std::nullopt, server.url(""));
    std::mutex mutex;
    std::vector<ZelkAIBillingBalance> balances;
    ZelkAIClient client{nullptr, manager,
                        [this](std::optional<double> usd, std::optional<double> credits) {
                            std::lock_guard lock(mutex);
                            balances.push_back({usd, credits});
                        },
                        ZelkAIClient::Limits{5s, 5s}};

    ZelkAIStream start(P provider, const std::string& endpoint = {}) {
        const ZelkAIConfig config(provider, endpoint.empty() ? server.url() : endpoint, std::string("m"));
        return client.completeStreaming("sys", "user", config, std::string("key"));
    }
    Outcome run(P provider, ChatStreamServer::Script script) {
        server.play(std::move(script));
        ZelkAIStream stream = start(provider);
        return drain(stream);
    }
};

TEST_F(ChatStreamTest, EventStreamInPausedChunksYieldsFragmentsUntilDone) {
    ChatStreamServer::Script script;
    const std::string first = sseDelta("Merh");
    const std::string second = sseDelta("aba ");
    script.chunks = {
        ": keep-alive\n\nevent: message\nid: 7\nretry: 100\n" + first.substr(0, 9),
        first.substr(9) + second.substr(0, 3),
        second.substr(3) + "\r\n" + R"({"choices":[{"delta":{"content":"dünya"}}]})" + "\r\n",
        "data: {\"choices\":[{\"delta\":{\"content\":\"\"}}]}\ndata: not json\ndata: [1,2]\nnoise\n",
        "data: [DONE]\n\n" + sseDelta("after the end"),
        sseDelta("never sent")};
    script.pause = 150ms;
    const Outcome outcome = run(P::openAI, script);
    EXPECT_EQ(outcome.error, nullptr);
    EXPECT_EQ(outcome.fragments, (std::vector<std::string>{"Merh", "aba ", "dünya"}));
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].get_header_value("Accept"), "text/event-stream");
    EXPECT_FALSE(requests[0].has_header("Authorization")) << "a key went over plain http";
    EXPECT_THAT(requests[0].body, ::testing::EndsWith(R"("stream":true})"));
}

TEST_F(ChatStreamTest, PausesLongerThanTheWholeLimitDoNotCutAStreamThatKeepsComing) {
    const ZelkAIClient tight(nullptr, manager, {}, ZelkAIClient::Limits{400ms, 400ms});
    ChatStreamServer::Script script;
    script.chunks = {sseDelta("a"), sseDelta("b"), sseDelta("c"),
                     sseDelta("d"), sseDelta("e"), "data: [DONE]\n"};
    script.pause = 200ms; // a second in all, each pause well inside the idle limit
    server.play(script);
    ZelkAIStream stream = tight.completeStreaming(
        "s", "u", ZelkAIConfig(P::openAI, server.url(), std::nullopt), std::string("k"));
    const Outcome outcome = drain(stream);
    EXPECT_EQ(outcome.error, nullptr);
    EXPECT_EQ(outcome.text(), "abcde");
}

TEST_F(ChatStreamTest, FragmentsArriveBeforeTheRestIsSent) {
    ChatStreamServer::Script script;
    script.chunks = {sseDelta("first"), sseDelta("second"), "data: [DONE]\n"};
    script.gates = {{1, &release}};
    server.play(script);
    ZelkAIStream stream = start(P::openAI);
    EXPECT_EQ(stream.next(10s), "first");
    EXPECT_EQ(server.chunksSent(), 1u);
    release.open();
    EXPECT_EQ(stream.next(10s), "second");
    EXPECT_EQ(stream.next(10s), std::nullopt);
    EXPECT_TRUE(stream.isFinished());
}

TEST_F(ChatStreamTest, DoneMarkerFormsAndTheBodysEndEndTheAnswer) {
    // Whether or not the last line is the end mark, a body that ends with its last chunk ends
    // the answer; what follows a recognised mark is not read.
    const std::pair<const char*, bool> rows[] = {
        {"data:[DONE]\n", true},   {"data:  [DONE]  \n", true},
        {"data: [DONE]", true}, // the body's last line needs no line break
        {"data: [done]\n", false}, {"data: [DONE] x\n", false},
    };
    for (const auto& [marker, isMark] : rows) {
        ChatStreamServer::Script script;
        script.chunks = {sseDelta("x"), marker, sseDelta(isMark ? "after the mark" : "y")};
        const Outcome outcome = run(P::openAI, script);
        EXPECT_EQ(outcome.fragments, isMark ? std::vector<std::string>{"x"} : (std::vector<std::string>{"x", "y"}))
            << marker;
        EXPECT_EQ(outcome.error, nullptr) << marker;
    }
}

TEST_F(ChatStreamTest, OllamaLinesEndAtDoneAndACutBodyIsAnError) {
    ChatStreamServer::Script script;
    script.contentType = "application/x-ndjson";
    script.chunks = {R"({"message":{"content":"Mer"},"done":false})"
                     "\n"
                     R"({"message":{"con)",
                     R"(tent":"haba"}})"
                     "\n"
                     R"({"response":" dünya"})"
                     "\nnot json\n",
                     R"({"message":{"content":"!"},"done":true})"
                     "\n"
                     R"({"message":{"content":"late"}})"
                     "\n"};
    Outcome outcome = run(P::ollamaLocal, script);
    EXPECT_EQ(outcome.error, nullptr);
    EXPECT_EQ(outcome.fragments, (std::vector<std::string>{"Mer", "haba", " dünya", "!"}));
    const auto requests = server.requests();
    EXPECT_FALSE(requests.back().has_header("Authorization"));
    EXPECT_NE(requests.back().get_header_value("Accept"), "text/event-stream");

    script.chunks = {R"({"message":{"content":"Mer"}})"
                     "\n",
                     R"({"message":{"content":"haba"},"done":"true"})"};
    outcome = run(P::ollamaLocal, script);
    EXPECT_EQ(outcome.text(), "Merhaba");
    EXPECT_EQ(outcome.error, nullptr) << "the body's last chunk ends the answer without \"done\"";
}

TEST_F(ChatStreamTest, CreditsBalanceIsDeliveredOnceAtTheEnd) {
    ASSERT_TRUE(manager->saveToken("acct"));
    ChatStreamServer::Script script;
    script.headers = {{"X-Quorra-Available-Usd", "3.25"}, {"X-Quorra-Credits-Available", "3250"}};
    script.chunks = {
        sseDelta("a"),
        R"(data: {"halvero_billing":{"credits_available":3100}})"
        "\n",
        R"(data: {"halvero_billing":{"credits_available":"3050"},"choices":[{"delta":{"content":"b"}}]})"
        "\n",
        "data: [DONE]\n"};
    server.play(script);
    {
        ZelkAIStream stream = client.completeStreaming(
            "s", "u", ZelkAIConfig(P::halveroCredits, server.url(), std::nullopt), std::nullopt);
        const Outcome outcome = drain(stream);
        EXPECT_EQ(outcome.error, nullptr);
        EXPECT_EQ(outcome.text(), "ab");
    }
    EXPECT_EQ(balances, (std::vector<ZelkAIBillingBalance>{{3.25, 3050}}));
    const auto requests = server.requests();
    EXPECT_EQ(requests.back().get_header_value("Authorization"), "Bearer acct");
    EXPECT_EQ(requests.back().get_header_value("X-Quorra-App"),
              ZelkCreditsAccountManager::currentAppHeader());

    // Without the end mark, a body that ends with its last chunk still ends the answer.
    script.chunks.pop_back();
    server.play(script);
    ZelkAIStream unmarked = client.completeStreaming(
        "s", "u", ZelkAIConfig(P::halveroCredits, server.url(), std::nullopt), std::nullopt);
    const Outcome ended = drain(unmarked);
    EXPECT_EQ(ended.error, nullptr);
    EXPECT_EQ(ended.text(), "ab");
    EXPECT_EQ(balances.size(), 2u);
}

TEST_F(ChatStreamTest, ErrorStatusesMapLikeOneShotAnswers) {
    ChatStreamServer::Script script;
    script.status = 402;
    script.contentType = "application/json";
    script.chunks = {R"({"error":{"code":"app_budget_exceeded","app":"Zelkvito"}})"};
    EXPECT_EQ(run(P::openAI, script).clientError(),
              E::appBudgetExceeded(std::string("Zelkvito"), std::nullopt));
    script.status = 503;
    script.chunks = {R"({"error":"overloaded")", "}"};
    EXPECT_EQ(run(P::openAI, script).clientError(), E::httpError(503, "overloaded"));
}

TEST_F(ChatStreamTest, CancellingEndsTheStreamWithoutAnError) {
    ChatStreamServer::Script script;
    script.chunks = {sseDelta("one"), sseDelta("two"), "data: [DONE]\n"};
    script.gates = {{1, &release}};
    server.play(script);
    {
        ZelkAIStream stream = start(P::openAI);
        EXPECT_EQ(stream.next(10s), "one");
        stream.cancel();
        EXPECT_EQ(stream.next(10s), std::nullopt);
        EXPECT_TRUE(stream.isFinished());
    }
    // Destroying a stream that waits on a silent server stops it too; the server is let go only
    // afterwards, so a stream that waited for it would hang here.
    {
        ZelkAIStream abandoned = start(P::openAI);
        EXPECT_EQ(abandoned.next(10s), "one");
    }
    release.open();
}

TEST_F(ChatStreamTest, BrokenPeers) {
    const ZelkAIClient quick(nullptr, manager, {}, ZelkAIClient::Limits{400ms, 400ms});
    const auto outcomeOf = [&quick](const std::string& url) {
        ZelkAIStream stream =
            quick.completeStreaming("s", "u", ZelkAIConfig(P::openAI, url, std::nullopt), std::string("k"));
        return drain(stream);
    };
    const std::string eventHead =
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n";

    const RawChatPeer silent("", RawChatPeer::Ending::hold);
    EXPECT_EQ(outcomeOf(silent.url()).httpErrorKind(), platform::HttpErrorKind::stalled);

    const RawChatPeer stalls(eventHead + sseDelta("a"), RawChatPeer::Ending::hold);
    Outcome outcome = outcomeOf(stalls.url());
    EXPECT_EQ(outcome.text(), "a");
    EXPECT_EQ(outcome.httpErrorKind(), platform::HttpErrorKind::stalled);

    const std::string chunkedHead =
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nTransfer-Encoding: chunked\r\n\r\n";
    const std::string event = sseDelta("b");
    const RawChatPeer resets(chunkedHead + fmt::format("{:x}", event.size()) + "\r\n" + event + "\r\n",
                             RawChatPeer::Ending::reset);
    outcome = outcomeOf(resets.url());
    EXPECT_EQ(outcome.text(), "b");
    EXPECT_EQ(outcome.clientError(), E::streamInterrupted()) << "a reset broke the answer off";

    // A body that ends when the peer closes cleanly has ended, end mark or not...
    const RawChatPeer ends(eventHead + sseDelta("c") + sseDelta("d"), RawChatPeer::Ending::close);
    outcome = outcomeOf(ends.url());
    EXPECT_EQ(outcome.text(), "cd");
    EXPECT_EQ(outcome.error, nullptr);
    // ...and so has one whose whole length arrived; one that falls short of it broke off.
    const std::string shortBody = sseDelta("g");
    const RawChatPeer shortRead("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: " +
                                    std::to_string(shortBody.size() + 100) + "\r\n\r\n" + shortBody,
                                RawChatPeer::Ending::close);
    outcome = outcomeOf(shortRead.url());
    EXPECT_EQ(outcome.text(), "g");
    EXPECT_EQ(outcome.clientError(), E::streamInterrupted());
    const std::string body = sseDelta("e") + sseDelta("f");
    const RawChatPeer sized("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body,
                            RawChatPeer::Ending::close);
    outcome = outcomeOf(sized.url());
    EXPECT_EQ(outcome.text(), "ef");
    EXPECT_EQ(outcome.error, nullptr);

    const RawChatPeer notHttp("SSH-2.0-OpenSSH_9.2\r\n", RawChatPeer::Ending::close);
    EXPECT_EQ(outcomeOf(notHttp.url()).clientError(), E::emptyResponse());

    const testing::RefusingPort refused;
    EXPECT_EQ(outcomeOf(refused.url()).httpErrorKind(), platform::HttpErrorKind::couldNotConnect);
}

// A real HTTP/2 server (nghttpd) over TLS on 127.0.0.1, with a certificate made for this run
// in `folder`. It answers every request for the chat path with `body`, without a length: HTTP/2
// frames the answer itself. nghttpd speaks nothing but HTTP/2, so an answer came over it.
class Http2Peer {
  public:
    Http2Peer(const std::filesystem::path& folder, const std::string& body) : folder_(folder) {
        std::filesystem::create_directories(folder / "docs/v1/chat");
        testing::writeTextFile(folder / "docs/v1/chat/completions", body);
        auto openssl = platform::Subprocess::spawn(
            {"/usr/bin/openssl",
             {"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-keyout", (folder / "key.pem").string(), "-out", (folder / "cert.pem").string(), "-days", "1", "-subj",
              "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"},
             {}, {}, platform::StreamRedirect::nullDevice(), platform::StreamRedirect::nullDevice(),
             platform::StreamRedirect::nullDevice()});
        EXPECT_TRUE(openssl.wait().succeeded()) << "openssl could not make the test certificate";
        certificate_ = platform::readFile(folder / "cert.pem").value_or("");
        port_ = freePort();
        server_ = platform::Subprocess::spawn(
            {"/usr/sbin/nghttpd",
             {"nghttpd", "--no-content-length", "-a", "127.0.0.1", "-d", (folder / "docs").string(),
              std::to_string(port_), (folder / "key.pem").string(), (folder / "cert.pem").string()},
             {}, {}, platform::StreamRedirect::nullDevice(), platform::StreamRedirect::nullDevice(),
             platform::StreamRedirect::nullDevice()});
        EXPECT_TRUE(waitUntilListening()) << "nghttpd did not listen on port " << port_;
    }
    std::string url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/v1/chat/completions"; }
    const std::string& certificate() const { return certificate_; }
    // Ends the server at once, in the middle of whatever it was sending.
    void kill() {
        server_.sendSignal(SIGKILL);
        (void)server_.wait();
    }

  private:
    static int freePort() {
        platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            return 0;
        }
        return ntohs(address.sin_port);
    }
    bool waitUntilListening() const {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (std::chrono::steady_clock::now() < deadline) {
            platform::UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port_));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::connect(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
                return true;
            }
            std::this_thread::sleep_for(20ms);
        }
        return false;
    }

    std::filesystem::path folder_;
    std::string certificate_;
    int port_ = 0;
    platform::Subprocess server_;
};

TEST_F(ChatStreamTest, OverHttp2ACleanEndEndsTheAnswerAndACutOneBreaksItOff) {
    const auto clientFor = [this](const Http2Peer& peer) {
        return ZelkAIClient(std::make_shared<const platform::HttpClient>(peer.certificate()), manager, {},
                            ZelkAIClient::Limits{10s, 10s});
    };
    {
        // The stream's end without the provider's end mark: the answer is complete.
        const Http2Peer peer(home.path() / "h2-clean", sseDelta("Mer") + sseDelta("haba"));
        const ZelkAIClient h2 = clientFor(peer);
        ZelkAIStream stream = h2.completeStreaming("s", "u", ZelkAIConfig(P::openAI, peer.url(), std::nullopt),
                                                   std::string("k"));
        const Outcome outcome = drain(stream);
        EXPECT_EQ(outcome.text(), "Merhaba");
        EXPECT_EQ(outcome.error, nullptr);
    }
    {
        // A long answer whose server goes away after the first fragment: its stream never ends.
        std::string body;
        for (int i = 0; i < 120'000; ++i) {
            body += sseDelta("x");
        }
        Http2Peer peer(home.path() / "h2-cut", body);
        const ZelkAIClient h2 = clientFor(peer);
        ZelkAIStream stream = h2.completeStreaming("s", "u", ZelkAIConfig(P::openAI, peer.url(), std::nullopt),
                                                   std::string("k"));
        EXPECT_EQ(stream.next(20s), "x");
        peer.kill();
        const Outcome outcome = drain(stream);
        EXPECT_LT(outcome.text().size(), 120'000u);
        EXPECT_EQ(outcome.clientError(), E::streamInterrupted());
    }
}

TEST_F(ChatStreamTest, LongErrorBodiesAreReadOnlyToTheirFirst8192Bytes) {
    const ZelkAIClient quick(nullptr, manager, {}, ZelkAIClient::Limits{5s, 5s});
    const auto outcomeOf = [&quick](const std::string& url) {
        ZelkAIStream stream =
            quick.completeStreaming("s", "u", ZelkAIConfig(P::openAI, url, std::nullopt), std::string("k"));
        return drain(stream);
    };
    // The whole body would parse as JSON and name its message; its first 8192 bytes do not.
    const std::string body =
        R"({"pad":")" + std::string(20'000 - 40, 'p') + R"(","message":"whole body read"})";
    // The peer announces more than it sends and then falls silent: a reader that wanted the
    // whole body would stall instead of answering.
    const std::string head =
        "HTTP/1.1 401 Unauthorized\r\nContent-Type: application/json\r\nContent-Length: " +
        std::to_string(body.size() + 5000) + "\r\n\r\n";
    const RawChatPeer unauthorized(head + body, RawChatPeer::Ending::hold);
    const auto error = outcomeOf(unauthorized.url()).clientError();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(*error, E::httpError(401, body.substr(0, 300)));

    // The mark of a spending cap past the first 8192 bytes is never seen.
    const std::string late = std::string(9000, ' ') + "app_budget_exceeded";
    const RawChatPeer payment(
        "HTTP/1.1 402 Payment Required\r\nContent-Length: " + std::to_string(late.size()) + "\r\n\r\n" + late,
        RawChatPeer::Ending::hold);
    EXPECT_EQ(outcomeOf(payment.url()).clientError(), E::insufficientCredits(std::nullopt));
}

TEST_F(ChatStreamTest, MissingKeyEndsTheStreamBeforeAnythingIsSent) {
    ZelkAIStream stream = client.completeStreaming(
        "s", "u", ZelkAIConfig(P::halveroCredits, server.url(), std::nullopt), std::nullopt);
    EXPECT_EQ(drain(stream).clientError(), E::missingAPIKey());
    ZelkAIStream invalid = client.completeStreaming(
        "s", "u", ZelkAIConfig(P::openAI, std::string(""), std::nullopt), std::string("k"));
    EXPECT_EQ(drain(invalid).clientError(), E::invalidEndpoint());
    EXPECT_TRUE(server.requests().empty());
}

TEST(ZelkAIStreamParser, LinesSplitAnywhereAndOverlongLinesAreDropped) {
    const std::string stream =
        "data: {\"choices\":[{\"delta\":{\"content\":\"a\"}}]}\r\rdata: {\"choices\":[{\"delta\":"
        "{\"content\":\"b\"}}]}\r\ndata: [DONE]\ndata: {\"choices\":[{\"delta\":{\"content\":\"z\"}}]}\n";
    for (std::size_t size = 1; size <= stream.size(); ++size) {
        ZelkAIStreamParser parser(P::openAI);
        std::string seen;
        const auto sink = [&seen](std::string fragment) { seen += fragment + "|"; };
        for (std::size_t at = 0;
             at < stream.size() && parser.feed(std::string_view(stream).substr(at, size), sink); at += size) {
        }
        EXPECT_TRUE(parser.ended()) << size;
        EXPECT_EQ(seen, "a|b|") << size;
    }
    ZelkAIStreamParser parser(P::openAI);
    std::string seen;
    const auto sink = [&seen](std::string fragment) { seen += fragment; };
    const std::string huge =
        "data: {\"choices\":[{\"delta\":{\"content\":\"" + std::string(ZelkAIStreamParser::maxLineBytes, 'h');
    parser.feed(huge, sink);
    parser.feed("\"}}]}\n" + sseDelta("kept"), sink);
    parser.finish(sink);
    EXPECT_EQ(seen, "kept");
}

} // namespace
} // namespace zelk
