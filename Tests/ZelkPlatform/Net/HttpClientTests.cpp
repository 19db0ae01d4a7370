#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "LoopbackHttpServer.hpp"
#include "ZelkPlatform/Net/HttpClient.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"

namespace zelk::platform {
namespace {

using namespace std::chrono_literals;
using testing::Latch;
using testing::LoopbackHttpServer;
using testing::TestCertificate;

HttpOptions loopbackOptions() {
    HttpOptions options;
    options.allowLoopbackHttp = true;
    options.connectTimeout = 5s;
    options.totalTimeout = 20s;
    options.idleTimeout = 20s;
    return options;
}

HttpRequest get(std::string url) { return HttpRequest{"GET", std::move(url), {}, {}}; }

// The error of a request that must fail; a success fails the test with its status.
HttpError errorOf(const std::expected<HttpResponse, HttpError>& result) {
    if (result) {
        ADD_FAILURE() << "expected a failure, got status " << result->status;
        return HttpError(HttpErrorKind::transport, "", "no failure");
    }
    return result.error();
}

// A chunked body: `first`, then nothing until `release` opens, then `rest`.
void chunkedWithPause(httplib::Response& response, std::string first, Latch& release, std::string rest) {
    response.set_chunked_content_provider(
        "text/plain", [first, rest, &release, sent = 0](std::size_t, httplib::DataSink& sink) mutable {
            if (sent == 0) {
                sink.write(first.data(), first.size());
            } else if (sent == 1) {
                release.wait();
                sink.write(rest.data(), rest.size());
            } else {
                sink.done();
            }
            ++sent;
            return true;
        });
}

TEST(HttpClient, AnswersCarryStatusHeadersAndBody) {
    LoopbackHttpServer server([](httplib::Server& s) {
        s.Get("/hello", [](const httplib::Request& request, httplib::Response& response) {
            response.set_header("X-Reply", "yes");
            response.set_content("hi " + request.get_header_value("X-Name"), "text/plain");
        });
        s.Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.method + " " + request.get_header_value("Content-Type") + " " + request.body,
                                 "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& response) {
            response.status = 404;
            response.set_content("no such thing", "text/plain");
        });
        s.Get("/broken", [](const httplib::Request&, httplib::Response& response) {
            response.status = 500;
            response.set_content("oops", "text/plain");
        });
    });
    const HttpClient client;

    const auto hello = client.send({"GET", server.url("/hello"), {{"X-Name", "zelk"}}, {}}, loopbackOptions());
    ASSERT_TRUE(hello.has_value()) << hello.error().description();
    EXPECT_EQ(hello->status, 200);
    EXPECT_EQ(hello->body, "hi zelk");
    EXPECT_EQ(hello->header("x-reply"), "yes");
    EXPECT_EQ(hello->header("Content-Type"), "text/plain");
    EXPECT_FALSE(hello->header("X-Absent").has_value());

    const auto echo = client.send({"POST", server.url("/echo"), {{"Content-Type", "application/json"}}, R"({"a":1})"},
                                  loopbackOptions());
    ASSERT_TRUE(echo.has_value()) << echo.error().description();
    EXPECT_EQ(echo->body, R"(POST application/json {"a":1})");

    // Error statuses are answers, not failures: the caller reads them.
    for (const auto& [path, status, body] : {std::tuple{"/missing", 404L, "no such thing"},
                                             std::tuple{"/broken", 500L, "oops"}}) {
        const auto answer = client.send(get(server.url(path)), loopbackOptions());
        ASSERT_TRUE(answer.has_value()) << path;
        EXPECT_EQ(answer->status, status) << path;
        EXPECT_EQ(answer->body, body) << path;
    }
}

TEST(HttpClient, AnswersLargerThanTheCapFailWhateverTheirFraming) {
    const std::string body(4000, 'x');
    LoopbackHttpServer server([&body](httplib::Server& s) {
        s.Get("/sized", [&body](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "text/plain");
        });
        // No Content-Length: only counting the bytes finds the excess.
        s.Get("/chunked", [&body](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("text/plain", [&body](std::size_t offset, httplib::DataSink& sink) {
                if (offset < body.size()) {
                    sink.write(body.data() + offset, 1000);
                } else {
                    sink.done();
                }
                return true;
            });
        });
    });
    const HttpClient client;
    for (const char* path : {"/sized", "/chunked"}) {
        HttpOptions options = loopbackOptions();
        options.maxResponseBytes = 3999;
        const HttpError error = errorOf(client.send(get(server.url(path)), options));
        EXPECT_EQ(error.kind(), HttpErrorKind::tooLarge) << path;
        EXPECT_EQ(error.description(), "request to 127.0.0.1 failed: the answer is larger than 3999 bytes") << path;

        options.maxResponseBytes = 4000;
        const auto exact = client.send(get(server.url(path)), options);
        ASSERT_TRUE(exact.has_value()) << path << ": " << exact.error().description();
        EXPECT_EQ(exact->body, body) << path;
    }
}

TEST(HttpClient, ServerThatNeverAnswersTimesOut) {
    Latch release;
    LoopbackHttpServer server([&release](httplib::Server& s) {
        s.Get("/slow", [&release](const httplib::Request&, httplib::Response& response) {
            release.wait();
            response.set_content("late", "text/plain");
        });
    });
    HttpOptions options = loopbackOptions();
    options.totalTimeout = 300ms;
    // The late answer comes only after the release: a client that ignored its limit would succeed.
    const HttpError error = errorOf(HttpClient().send(get(server.url("/slow")), options));
    release.open();
    EXPECT_EQ(error.kind(), HttpErrorKind::timedOut);
    EXPECT_EQ(error.description(), "request to 127.0.0.1 timed out after 300 ms");
}

TEST(HttpClient, AnswerThatStallsMidwayFailsAtTheIdleLimit) {
    Latch release;
    LoopbackHttpServer server([&release](httplib::Server& s) {
        s.Get("/stall", [&release](const httplib::Request&, httplib::Response& response) {
            chunkedWithPause(response, "first part ", release, "second part");
        });
    });
    HttpOptions options = loopbackOptions();
    options.idleTimeout = 250ms;
    std::string received;
    const HttpStreamHandlers handlers{nullptr, [&received](std::string_view chunk) {
                                          received += chunk;
                                          return true;
                                      }};
    const HttpError error = errorOf(HttpClient().stream(get(server.url("/stall")), options, handlers));
    release.open();
    EXPECT_EQ(error.kind(), HttpErrorKind::stalled);
    EXPECT_EQ(error.description(), "request to 127.0.0.1 stalled: no data moved for 250 ms");
    EXPECT_EQ(received, "first part "); // what came before the stall was delivered
}

TEST(HttpClient, StreamingDeliversTheHeadThenEveryChunkInOrder) {
    const std::vector<std::string> events{"data: one\n\n", "data: two\n\n", "data: three\n\n"};
    Latch release;
    LoopbackHttpServer server([&](httplib::Server& s) {
        s.Get("/events", [&](const httplib::Request&, httplib::Response& response) {
            response.set_header("X-Stream", "sse");
            // The rest only after the client has seen the first event: proof that it streams.
            chunkedWithPause(response, events[0], release, events[1] + events[2]);
        });
    });
    long headStatus = 0;
    std::optional<std::string> headHeader;
    std::string received;
    const HttpStreamHandlers handlers{
        [&](const HttpResponse& head) {
            headStatus = head.status;
            headHeader = head.header("X-Stream");
            return received.empty();
        },
        [&](std::string_view chunk) {
            received += chunk;
            if (received == events[0]) {
                release.open();
            }
            return true;
        }};
    const auto answer = HttpClient().stream(get(server.url("/events")), loopbackOptions(), handlers);
    release.open();
    ASSERT_TRUE(answer.has_value()) << answer.error().description();
    EXPECT_EQ(headStatus, 200);
    EXPECT_EQ(headHeader, "sse");
    EXPECT_EQ(received, events[0] + events[1] + events[2]);
    EXPECT_EQ(answer->status, 200);
    EXPECT_TRUE(answer->body.empty());
}

TEST(HttpClient, StreamHandlersCanStopTheRequest) {
    LoopbackHttpServer server([](httplib::Server& s) {
        s.Get("/events", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("data: x\n\n", "text/event-stream");
        });
    });
    const HttpClient client;
    const HttpError refused =
        errorOf(client.stream(get(server.url("/events")), loopbackOptions(),
                              {[](const HttpResponse&) { return false; }, [](std::string_view) { return true; }}));
    EXPECT_EQ(refused.kind(), HttpErrorKind::cancelled);
    EXPECT_THROW((void)client.stream(get(server.url("/events")), loopbackOptions(),
                                     {nullptr,
                                      [](std::string_view) -> bool { throw std::runtime_error("consumer failed"); }}),
                 std::runtime_error);
}

TEST(HttpClient, CancellingFromAnotherThreadEndsAWaitingRequest) {
    Latch arrived;
    Latch release;
    LoopbackHttpServer server([&](httplib::Server& s) {
        s.Get("/wait", [&](const httplib::Request&, httplib::Response& response) {
            arrived.open();
            release.wait();
            response.set_content("late", "text/plain");
        });
    });
    HttpOptions options = loopbackOptions();
    std::thread canceller([&arrived, token = options.cancellation] {
        if (arrived.wait()) {
            token.cancel();
        }
    });
    const HttpError error = errorOf(HttpClient().send(get(server.url("/wait")), options));
    release.open();
    canceller.join();
    EXPECT_EQ(error.kind(), HttpErrorKind::cancelled);
    EXPECT_EQ(error.description(), "request to 127.0.0.1 was cancelled");

    HttpOptions cancelledBefore = loopbackOptions();
    cancelledBefore.cancellation.cancel();
    EXPECT_EQ(errorOf(HttpClient().send(get(server.url("/wait")), cancelledBefore)).kind(),
              HttpErrorKind::cancelled);
}

TEST(HttpClient, ControlCharactersNeverReachTheHeaderLines) {
    LoopbackHttpServer server([](httplib::Server& s) {
        s.Get("/headers", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_header_value("X-Note") + "|" +
                                     (request.has_header("X-Injected") ? "injected" : "clean"),
                                 "text/plain");
        });
    });
    const HttpClient client;
    const auto answer = client.send(
        {"GET", server.url("/headers"), {{"X-Note", "a\r\nX-Injected: 1\n\x7f\tb\x01"}}, {}}, loopbackOptions());
    ASSERT_TRUE(answer.has_value()) << answer.error().description();
    EXPECT_EQ(answer->body, "aX-Injected: 1b|clean");

    for (const char* name : {"Bad Name", "X-Evil\r\nX-Injected", "", "Colon:"}) {
        const HttpError error =
            errorOf(client.send({"GET", server.url("/headers"), {{name, "v"}}, {}}, loopbackOptions()));
        EXPECT_EQ(error.kind(), HttpErrorKind::invalidRequest) << name;
    }
    EXPECT_EQ(errorOf(client.send({"GET\r\nX: y", server.url("/headers"), {}, {}}, loopbackOptions())).kind(),
              HttpErrorKind::invalidRequest);
}

TEST(HttpClient, OnlyHttpsLeavesThisMachine) {
    const HttpClient client;
    struct Row {
        std::string url;
        bool allowLoopbackHttp;
        HttpErrorKind kind;
        std::string description;
    };
    const std::vector<Row> rows{
        {"http://example.org/", true, HttpErrorKind::protocolRefused,
         "request to example.org refused: plain http may only reach this computer's loopback address"},
        {"http://127.0.0.1.example.org/", true, HttpErrorKind::protocolRefused,
         "request to 127.0.0.1.example.org refused: plain http may only reach this computer's loopback address"},
        {"http://127.0.0.1:9/", false, HttpErrorKind::protocolRefused,
         "request to 127.0.0.1 refused: only https is allowed"},
        {"ftp://127.0.0.1/file", true, HttpErrorKind::protocolRefused,
         "request to 127.0.0.1 refused: only https is allowed"},
        {"file:///etc/passwd", true, HttpErrorKind::invalidRequest, "request refused: the address is not a valid URL"},
        {"not a url", true, HttpErrorKind::invalidRequest, "request refused: the address is not a valid URL"},
        {std::string("https://example.org/\0evil", 25), true, HttpErrorKind::invalidRequest,
         "request refused: the address is not a valid URL"},
    };
    for (const Row& row : rows) {
        HttpOptions options;
        options.allowLoopbackHttp = row.allowLoopbackHttp;
        const HttpError error = errorOf(client.send(get(row.url), options));
        EXPECT_EQ(error.kind(), row.kind) << row.url;
        EXPECT_EQ(error.description(), row.description) << row.url;
    }
}

TEST(HttpClient, PlainHttpToTheLocalNetworkOnlyWhenAsked) {
    const HttpClient client;
    struct Row {
        std::string url;
        bool localNetwork;
    };
    // A host of the user's network is refused unless asked for; a public one always is. Every
    // row is refused before a socket opens, so no test sends anything off this machine; the
    // addresses that are let through are proven on loopback by the name test below.
    const std::vector<Row> rows{
        {"http://192.168.77.20:9/", false}, {"http://10.255.0.1:9/", false},
        {"http://[fd00::5]:9/", false},     {"http://example.org/", true},
        {"http://172.32.0.1:9/", true},     {"http://100.128.0.1:9/", true},
    };
    for (const Row& row : rows) {
        HttpOptions options;
        options.allowLoopbackHttp = true;
        options.allowLocalNetworkHttp = row.localNetwork;
        options.connectTimeout = std::chrono::milliseconds(300);
        options.totalTimeout = std::chrono::milliseconds(600);
        const auto answer = client.send(get(row.url), options);
        ASSERT_FALSE(answer) << row.url;
        EXPECT_EQ(answer.error().kind(), HttpErrorKind::protocolRefused)
            << row.url << ": " << answer.error().description();
    }
    // The hosts that the local-network permission lets through.
    for (const char* host : {"192.168.77.20", "10.255.0.1", "fd00::5"}) {
        EXPECT_TRUE(isLocalNetworkHost(host)) << host;
    }
}

TEST(HttpClient, ALocalNetworkNameIsJudgedByTheAddressItResolvesTo) {
    const LoopbackHttpServer server([](httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("near", "text/plain");
        });
    });
    const HttpClient client;
    struct Row {
        std::string host;
        std::string address;
        bool refused;
    };
    // A name of the user's network that resolves to a public address is refused before any
    // socket opens (the documentation ranges stand for the public addresses; nothing is sent).
    const Row rows[] = {
        {"studio.local", "127.0.0.1", false},   {"gpubox.lan", "127.0.0.1", false},
        {"box.home.arpa", "127.0.0.1", false},  {"studio.local", "203.0.113.7", true},
        {"gpubox.lan", "198.51.100.9", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.host + " -> " + row.address);
        HttpOptions options = loopbackOptions();
        options.allowLocalNetworkHttp = true;
        const std::string port = std::to_string(server.port());
        options.pinnedAddresses = {row.host + ":" + port + ":" + row.address};
        const auto answer = client.send(get("http://" + row.host + ":" + port + "/"), options);
        if (row.refused) {
            const HttpError error = errorOf(answer);
            EXPECT_EQ(error.kind(), HttpErrorKind::protocolRefused);
            EXPECT_EQ(error.description(), "request to " + row.host +
                                               " refused: plain http may only reach this computer or the local network");
        } else {
            ASSERT_TRUE(answer) << answer.error().description();
            EXPECT_EQ(answer->body, "near");
        }
    }
}

TEST(HttpUrl, LocalNetworkHostsAreTheUsersOwn) {
    for (const char* host : {"localhost", "127.0.0.1", "10.1.2.3", "172.16.0.1", "172.31.255.255", "192.168.1.5",
                             "169.254.10.1", "[fd12::1]", "fc00::1", "fe80::1", "studio.local", "NAS.LOCAL.",
                             "gpubox.lan", "nas.home.arpa", "Box.Home.Arpa.", "100.64.0.1", "100.127.255.254"}) {
        EXPECT_TRUE(isLocalNetworkHost(host)) << host;
    }
    for (const char* host : {"example.org", "8.8.8.8", "172.32.0.1", "192.169.0.1", "11.0.0.1", "[2001:db8::1]",
                             ".local", "local", "evil.local.example.org", "", ".lan", "lan", "home.arpa",
                             "evil.lan.example.org", "100.63.255.255", "100.128.0.1"}) {
        EXPECT_FALSE(isLocalNetworkHost(host)) << host;
    }
}

TEST(HttpUrl, LoopbackHostsAreThisMachineOnly) {
    for (const char* host : {"localhost", "LOCALHOST", "127.0.0.1", "127.1.2.3", "::1", "[::1]"}) {
        EXPECT_TRUE(isLoopbackHost(host)) << host;
    }
    for (const char* host : {"example.org", "128.0.0.1", "10.0.0.1", "127.0.0.1.example.org", "localhost.example",
                             "[::2]", "::ffff:8.8.8.8", ""}) {
        EXPECT_FALSE(isLoopbackHost(host)) << host;
    }
    const auto parsed = HttpUrl::parse("HTTPS://Example.org:8443/a?b=c");
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->scheme, "https");
    EXPECT_EQ(parsed->host, "example.org");
    EXPECT_EQ(parsed->text, "https://Example.org:8443/a?b=c");
}

TEST(HttpClient, RedirectsAreRefusedUnlessAskedAndThenOnlyToHttps) {
    const TestCertificate certificate;
    int plainPort = 0;
    LoopbackHttpServer plain([](httplib::Server& s) {
        s.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
            response.set_redirect("/new");
        });
        s.Get("/new", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("plain", "text/plain");
        });
    });
    plainPort = plain.port();
    LoopbackHttpServer secure(
        [plainPort](httplib::Server& s) {
            s.Get("/moved", [](const httplib::Request&, httplib::Response& response) {
                response.set_redirect("/new");
            });
            s.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
                response.set_redirect("/loop");
            });
            s.Get("/downgrade", [plainPort](const httplib::Request&, httplib::Response& response) {
                response.set_redirect("http://127.0.0.1:" + std::to_string(plainPort) + "/new");
            });
            s.Get("/new", [](const httplib::Request&, httplib::Response& response) {
                response.set_content("arrived", "text/plain");
            });
        },
        &certificate);
    const HttpClient client;
    HttpOptions options = loopbackOptions();
    options.trustedCertificatesPem = certificate.pem;

    const auto direct = client.send(get(secure.url("/new")), options);
    ASSERT_TRUE(direct.has_value()) << direct.error().description();
    EXPECT_EQ(direct->body, "arrived");

    for (const std::string& url : {secure.url("/moved"), plain.url("/moved")}) {
        const HttpError refused = errorOf(client.send(get(url), options));
        EXPECT_EQ(refused.kind(), HttpErrorKind::redirectRefused) << url;
        EXPECT_EQ(refused.description(),
                  "request to 127.0.0.1 was answered with a redirect, which this request does not follow");
    }

    options.maxRedirects = 3;
    const auto followed = client.send(get(secure.url("/moved")), options);
    ASSERT_TRUE(followed.has_value()) << followed.error().description();
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "arrived");
    EXPECT_EQ(followed->header("Content-Type"), "text/plain"); // the final answer's headers only
    EXPECT_FALSE(followed->header("Location").has_value());

    EXPECT_EQ(errorOf(client.send(get(secure.url("/downgrade")), options)).kind(), HttpErrorKind::redirectRefused);
    EXPECT_EQ(errorOf(client.send(get(plain.url("/moved")), options)).kind(), HttpErrorKind::redirectRefused);
    const HttpError looping = errorOf(client.send(get(secure.url("/loop")), options));
    EXPECT_EQ(looping.kind(), HttpErrorKind::tooManyRedirects);
    EXPECT_EQ(looping.description(), "request to 127.0.0.1 was redirected more than 3 times");
}

TEST(HttpClient, UntrustedCertificatesAndClosedPortsFail) {
    const TestCertificate certificate;
    LoopbackHttpServer secure([](httplib::Server& s) {
        s.Get("/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("secret", "text/plain");
        }); }, &certificate);
    const HttpClient client;
    const HttpError untrusted = errorOf(client.send(get(secure.url("/")), loopbackOptions()));
    EXPECT_EQ(untrusted.kind(), HttpErrorKind::insecure);
    EXPECT_THAT(untrusted.description(), ::testing::StartsWith("request to 127.0.0.1 failed: no secure connection"));

    // A bound socket that never listens refuses every connection.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const HttpError refused = errorOf(
        client.send(get("http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/"), loopbackOptions()));
    ::close(fd);
    EXPECT_EQ(refused.kind(), HttpErrorKind::couldNotConnect);
    EXPECT_THAT(refused.description(), ::testing::StartsWith("request to 127.0.0.1 failed: "));
}

TEST(HttpClient, ServesManyThreadsAtOnce) {
    LoopbackHttpServer server([](httplib::Server& s) {
        s.Get("/n", [](const httplib::Request& request, httplib::Response& response) {
            response.set_content(request.get_param_value("i"), "text/plain");
        });
    });
    const HttpClient client;
    std::atomic<int> good = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 5; ++i) {
                const std::string expected = std::to_string(t * 100 + i);
                const auto answer = client.send(get(server.url("/n?i=" + expected)), loopbackOptions());
                if (answer && answer->body == expected) {
                    ++good;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(good.load(), 30);
}

} // namespace
} // namespace zelk::platform
