#include <gtest/gtest.h>

#include <functional>

#include <condition_variable>
#include <filesystem>
#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fmt/format.h>

#include "../Credits/GatewayFake.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "ZelkPlatform/Net/HttpError.hpp"
#include "Zelkbase/Cloud/Agent/VelmoraBridge.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using testing::GatewayFake;
using Reply = GatewayFake::Reply;

const std::string goodToken = "velmora-token-0123456789";

fs::path writePrivate(const fs::path& path, const std::string& content,
                      fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) {
    testing::writeTextFile(path, content);
    fs::permissions(path, perms);
    return path;
}

template <typename F> VelmoraBridgeError bridgeErrorOf(F&& call) {
    try {
        call();
    } catch (const VelmoraBridgeError& error) {
        return error;
    }
    ADD_FAILURE() << "no VelmoraBridgeError was thrown";
    return VelmoraBridgeError(0, "");
}

// Opens when the fake saw a request for `path`, so a test waits for the deferred release
// instead of sleeping.
class RequestSeen {
  public:
    Reply arrived(Reply reply) {
        {
            const std::lock_guard lock(mutex_);
            seen_ = true;
        }
        changed_.notify_all();
        return reply;
    }
    bool wait() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return seen_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool seen_ = false;
};

struct VelmoraBridgeTest : ::testing::Test {
    testing::TempHome home;
    GatewayFake velmora;
    fs::path folder = home.path() / "velmora-folder";

    void SetUp() override { writePrivate(folder / "token", goodToken + "\n"); }
    VelmoraBridge bridge() { return VelmoraBridge(velmora.port(), folder); }
    std::vector<GatewayFake::Recorded> requestsTo(const std::string& path) const {
        std::vector<GatewayFake::Recorded> found;
        for (const auto& request : velmora.requests()) {
            if (request.path == path) {
                found.push_back(request);
            }
        }
        return found;
    }
};

TEST_F(VelmoraBridgeTest, HealthNeedsStatus200AndOkTrue) {
    struct Row {
        int status;
        std::string body;
        bool running;
        std::optional<std::string> version;
    };
    const Row rows[] = {
        {200, R"({"ok":true,"version":"2.1.0"})", true, "2.1.0"},
        {200, R"({"ok":true,"version":7})", true, std::nullopt},
        {204, "", false, std::nullopt},
        {200, R"({"ok":false,"version":"2.1.0"})", false, std::nullopt},
        {200, R"({"ok":"true"})", false, std::nullopt},
        {200, "not json", false, std::nullopt},
        {500, R"({"ok":true})", false, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        velmora.reply("GET", "/api/health", Reply(row.status, row.body));
        const auto health = bridge().checkHealth();
        EXPECT_EQ(health.running, row.running);
        EXPECT_EQ(health.version, row.version);
    }
    for (const auto& request : velmora.requests()) {
        EXPECT_FALSE(request.hasHeader("Authorization")) << "the health check carries no token";
    }
    // Nothing listens on a port the fake gave up.
    int freePort = 0;
    {
        GatewayFake gone;
        freePort = gone.port();
    }
    EXPECT_FALSE(VelmoraBridge(freePort, folder).checkHealth().running);
}

TEST_F(VelmoraBridgeTest, TokenRules) {
    const fs::path defaultFolder = home.path() / ".velmora";
    const fs::path legacyFolder = home.path() / ".zelkravin";
    const std::string fifteen = "abcdefghijklmno";
    VelmoraBridge byDefault(velmora.port());
    EXPECT_EQ(byDefault.baseDirectoryURL(), defaultFolder);
    EXPECT_EQ(byDefault.legacyFallbackDirectoryURL(), legacyFolder);
    EXPECT_EQ(byDefault.tokenFileURL(), defaultFolder / "token");

    EXPECT_EQ(byDefault.readToken(), std::nullopt);
    writePrivate(defaultFolder / "token", fifteen + "\n");
    EXPECT_EQ(byDefault.readToken(), std::nullopt) << "15 characters are not a token";
    writePrivate(legacyFolder / "token", "  " + goodToken + "\n");
    EXPECT_EQ(byDefault.readToken(), goodToken) << "the legacy file is tried next";
    writePrivate(defaultFolder / "token", fifteen + "p");
    EXPECT_EQ(byDefault.readToken(), fifteen + "p") << "16 characters are";

    // A folder of the caller's never falls back on the legacy one.
    VelmoraBridge explicitFolder(velmora.port(), home.path() / "empty");
    EXPECT_EQ(explicitFolder.legacyFallbackDirectoryURL(), std::nullopt);
    EXPECT_EQ(explicitFolder.readToken(), std::nullopt);
    const auto error =
        bridgeErrorOf([&] { explicitFolder.call("/api/agent/open", "POST", std::nullopt, 5); });
    EXPECT_EQ(error.code(), 401);
    EXPECT_EQ(error.description(), "Velmora API token not found (~/.velmora/token).");
    EXPECT_EQ(std::string(VelmoraBridgeError::domain), "VelmoraBridge");
}

TEST_F(VelmoraBridgeTest, TokenOnlyFromAPrivateRegularFileOfTheUser) {
    const fs::path other = home.path() / "other";
    VelmoraBridge reader(velmora.port(), other);
    writePrivate(other / "token", goodToken);
    ASSERT_EQ(reader.readToken(), goodToken);

    fs::permissions(other / "token", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(reader.readToken(), std::nullopt) << "readable by the group";
    fs::permissions(other / "token", fs::perms::owner_read | fs::perms::others_write);
    EXPECT_EQ(reader.readToken(), std::nullopt) << "writable by others";

    fs::remove(other / "token");
    writePrivate(home.path() / "elsewhere", goodToken);
    fs::create_symlink(home.path() / "elsewhere", other / "token");
    EXPECT_EQ(reader.readToken(), std::nullopt) << "a link is not followed";
    fs::remove(other / "token");

    fs::create_directories(other / "token");
    EXPECT_EQ(reader.readToken(), std::nullopt) << "a folder is not a token file";
    fs::remove(other / "token");

    ASSERT_EQ(::mkfifo((other / "token").c_str(), 0600), 0);
    EXPECT_EQ(reader.readToken(), std::nullopt) << "a FIFO is refused without waiting for a writer";
    fs::remove(other / "token");

    writePrivate(other / "token", goodToken);
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        ASSERT_EQ(::chown((other / "token").c_str(), nobody->pw_uid, nobody->pw_gid), 0);
        EXPECT_EQ(reader.readToken(), std::nullopt) << "a file of another user";
    }
}

TEST_F(VelmoraBridgeTest, ARefusedTokenFileIsNamedWithItsReason) {
    const fs::path other = home.path() / "refused";
    VelmoraBridge reader(velmora.port(), other);
    const std::string file = (other / "token").string();
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string description;
    };
    const Case cases[] = {
        {"mode 0644",
         [&] {
             writePrivate(other / "token", goodToken);
             fs::permissions(other / "token", fs::perms::owner_read | fs::perms::owner_write |
                                                  fs::perms::group_read | fs::perms::others_read);
         },
         "Velmora API token file " + file + " is readable by others; make it 0600."},
        {"a link",
         [&] {
             writePrivate(home.path() / "elsewhere", goodToken);
             fs::create_symlink(home.path() / "elsewhere", other / "token");
         },
         "Velmora API token file " + file +
             " is a link; put the token file itself there, readable only by you (0600)."},
        {"no file", [] {}, "Velmora API token not found (~/.velmora/token)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(other);
        fs::create_directories(other);
        c.make();
        const auto error = bridgeErrorOf([&] { reader.call("/api/agent/open", "POST", std::nullopt, 5); });
        EXPECT_EQ(error.code(), 401);
        EXPECT_EQ(error.description(), c.description);
    }
    EXPECT_TRUE(velmora.requests().empty()) << "no token, no request";
}

TEST_F(VelmoraBridgeTest, CallSendsTheTokenAndMapsAnswers) {
    velmora.reply("POST", "/api/agent/open", Reply(200, R"({"done":true})"));
    VelmoraBridge velmoraBridge = bridge();
    json::Value body = json::Value::object();
    body["agentId"] = "a1";
    EXPECT_EQ(velmoraBridge.call("api/agent/open", "POST", body, 5)["done"], true);
    auto sent = requestsTo("/api/agent/open");
    ASSERT_EQ(sent.size(), 1u) << "a path without a slash gets one";
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer " + goodToken);
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    EXPECT_EQ(json::parse(sent[0].body).value()["agentId"], "a1");

    velmora.reply("GET", "/api/agent/list", Reply(200, "[1,2]"));
    EXPECT_EQ(velmoraBridge.call("/api/agent/list", "GET", body, 5), json::Value::object())
        << "a body that is not an object gives an empty dictionary";
    EXPECT_EQ(requestsTo("/api/agent/list").at(0).body, "") << "no body with GET";

    struct Row {
        int status;
        std::string body;
        std::string description;
    };
    const Row rows[] = {
        {409, R"({"error":"Agent busy"})", "Agent busy"},
        {500, R"({"error":5})", "HTTP 500"},
        {503, "down", "HTTP 503"},
    };
    for (const auto& row : rows) {
        velmora.reply("POST", "/api/x", Reply(row.status, row.body));
        const auto error = bridgeErrorOf([&] { velmoraBridge.call("/api/x", "POST", std::nullopt, 5); });
        EXPECT_EQ(error.code(), row.status);
        EXPECT_EQ(error.description(), row.description);
    }
    const auto badPath = bridgeErrorOf([&] { velmoraBridge.call("/a b\n", "POST", std::nullopt, 5); });
    EXPECT_EQ(badPath.code(), 400);
    EXPECT_EQ(badPath.description(), "Invalid Velmora endpoint path.");
}

TEST_F(VelmoraBridgeTest, ACallWithoutAnswerIsTheBridgesErrorWithTheCauseKept) {
    // The fake holds its answer until the bridge has given up on it. The server's thread may still
    // be in the handler when this test's body has ended, so what it waits on lives with the handler.
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool gaveUp = false;
    };
    const auto hold = std::make_shared<Hold>();
    velmora.handle("POST", "/api/slow", [hold](const GatewayFake::Recorded&) {
        std::unique_lock lock(hold->mutex);
        hold->changed.wait_for(lock, std::chrono::seconds(20), [&] { return hold->gaveUp; });
        return Reply(200, "{}");
    });
    VelmoraBridge velmoraBridge = bridge();
    const auto error = bridgeErrorOf([&] { velmoraBridge.call("/api/slow", "POST", std::nullopt, 0.3); });
    {
        const std::lock_guard lock(hold->mutex);
        hold->gaveUp = true;
    }
    hold->changed.notify_all();
    EXPECT_EQ(error.code(), VelmoraBridgeError::transferFailedCode);
    ASSERT_TRUE(error.cause());
    EXPECT_TRUE(error.cause()->kind() == platform::HttpErrorKind::timedOut ||
                error.cause()->kind() == platform::HttpErrorKind::stalled);
    EXPECT_EQ(error.description(), error.cause()->description());
    EXPECT_NE(error.description().find("127.0.0.1"), std::string::npos) << error.description();
}

TEST_F(VelmoraBridgeTest, EphemeralLookupAlwaysReleasesTheAgent) {
    struct Row {
        std::string open;
        std::optional<Reply> snapshot;   // nullopt: no snapshot request expected
        std::optional<std::string> text; // nullopt: the lookup fails
    };
    const Row rows[] = {
        {R"({"snapshot":{"compactText":"PAGE: Docs"}})", std::nullopt, "PAGE: Docs"},
        {R"({"snapshot":{"compactText":""}})", Reply(200, R"({"compactText":"from snapshot"})"),
         "from snapshot"},
        {R"({})", Reply(200, R"({"text":"plain text"})"), "plain text"},
        {R"({})", Reply(200, R"({"compactText":"","text":""})"), "Loaded https://example.com/a via Velmora."},
        {R"({})", Reply(500, R"({"error":"snapshot failed"})"), std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.open);
        GatewayFake fake;
        RequestSeen released;
        fake.reply("POST", "/api/agent/open", Reply(200, row.open));
        if (row.snapshot) {
            fake.reply("POST", "/api/agent/snapshot", *row.snapshot);
        }
        fake.handle("POST", "/api/agent/release",
                    [&](const GatewayFake::Recorded&) { return released.arrived(Reply(200, "{}")); });
        VelmoraBridge velmoraBridge(fake.port(), folder);
        if (row.text) {
            EXPECT_EQ(velmoraBridge.ephemeralWebLookup("https://example.com/a", "agent-7"), *row.text);
        } else {
            const auto error =
                bridgeErrorOf([&] { velmoraBridge.ephemeralWebLookup("https://example.com/a", "agent-7"); });
            EXPECT_EQ(error.code(), 500);
            EXPECT_EQ(error.description(), "snapshot failed");
        }
        ASSERT_TRUE(released.wait()) << "the release was not sent";
        velmoraBridge.waitForPendingReleases();
        std::map<std::string, json::Value> bodies;
        for (const auto& request : fake.requests()) {
            bodies[request.path] = json::parse(request.body).value_or(json::Value());
        }
        EXPECT_EQ(bodies.count("/api/agent/snapshot"), row.snapshot ? 1u : 0u);
        EXPECT_EQ(
            json::write(bodies["/api/agent/open"], json::Style::compactSorted),
            R"({"agentId":"agent-7","aiClient":"zelkselu","ephemeral":true,"focus":false,"snapshot":true,)"
            R"("tokenMode":"max","url":"https:\/\/example.com\/a"})");
        EXPECT_EQ(json::write(bodies["/api/agent/release"], json::Style::compactSorted),
                  R"({"agentId":"agent-7","deleteProfile":true})");
    }
}

TEST_F(VelmoraBridgeTest, DestroyingTheBridgeWaitsAtMostASecondForAHungRelease) {
    // The companion takes the release and never answers until the test lets it go.
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool letGo = false;
        ~Hold() { release(); }
        void release() {
            {
                const std::lock_guard lock(mutex);
                letGo = true;
            }
            changed.notify_all();
        }
    } hold;
    RequestSeen arrived;
    velmora.reply("POST", "/api/agent/open", Reply(200, R"({"snapshot":{"compactText":"PAGE"}})"));
    velmora.handle("POST", "/api/agent/release", [&](const GatewayFake::Recorded&) {
        arrived.arrived(Reply(200, "{}"));
        std::unique_lock lock(hold.mutex);
        hold.changed.wait_for(lock, std::chrono::seconds(30), [&] { return hold.letGo; });
        return Reply(200, "{}");
    });
    std::chrono::steady_clock::time_point destroying;
    {
        VelmoraBridge velmoraBridge = bridge();
        EXPECT_EQ(velmoraBridge.ephemeralWebLookup("https://example.com/a", "agent-7"), "PAGE");
        ASSERT_TRUE(arrived.wait()) << "the release was not sent";
        destroying = std::chrono::steady_clock::now();
    }
    const auto took = std::chrono::steady_clock::now() - destroying;
    EXPECT_LT(took, std::chrono::seconds(5)) << "the bridge waited for the hung companion";
    hold.release();
}

TEST_F(VelmoraBridgeTest, LookupFailsBeforeOpeningWhenTheOpenFails) {
    velmora.reply("POST", "/api/agent/open", Reply(404, R"({"error":"No such agent"})"));
    VelmoraBridge velmoraBridge = bridge();
    EXPECT_EQ(bridgeErrorOf([&] { velmoraBridge.ephemeralWebLookup("http://example.com", "a"); }).code(),
              404);
    velmoraBridge.waitForPendingReleases();
    EXPECT_TRUE(requestsTo("/api/agent/release").empty()) << "nothing opened, nothing to release";
}

TEST_F(VelmoraBridgeTest, OnlyWebAddressesAreLookedUpOrOpened) {
    velmora.reply("GET", "/api/health", Reply(200, R"({"ok":true})"));
    VelmoraBridge velmoraBridge = bridge();
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "velmora://settings", "not a url", ""}) {
        SCOPED_TRACE(url);
        EXPECT_EQ(bridgeErrorOf([&] { velmoraBridge.ephemeralWebLookup(url, "a"); }).code(), 400);
        EXPECT_FALSE(velmoraBridge.openExternalLink(url, "a", true));
    }
    EXPECT_TRUE(requestsTo("/api/agent/open").empty());
}

TEST_F(VelmoraBridgeTest, OpenExternalLink) {
    VelmoraBridge velmoraBridge = bridge();
    EXPECT_FALSE(velmoraBridge.openExternalLink("https://example.com", "a", true)) << "no health answer";
    EXPECT_EQ(velmora.requests().size(), 1u) << "nothing but the health check";

    velmora.reply("GET", "/api/health", Reply(200, R"({"ok":true})"));
    velmora.reply("POST", "/api/agent/open", Reply(200, "{}"));
    velmora.reply("POST", "/api/agent/release", Reply(500, "{}"));
    EXPECT_TRUE(velmoraBridge.openExternalLink("https://example.com", "a", true))
        << "even when the release fails";
    const auto open = requestsTo("/api/agent/open");
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(json::write(json::parse(open[0].body).value(), json::Style::compactSorted),
              R"({"agentId":"a","aiClient":"zelkselu","focus":true,"url":"https:\/\/example.com"})");
    EXPECT_EQ(requestsTo("/api/agent/release").at(0).body, R"({"agentId":"a"})");

    velmora.reply("POST", "/api/agent/open", Reply(500, "{}"));
    EXPECT_FALSE(velmoraBridge.openExternalLink("https://example.com", "a", false));
}

TEST(VelmoraListeners, OwnershipTable) {
    const std::string header =
        "  sl  local_address rem_address   st tx_queue rx_queue tr tm->when retrnsmt   uid  timeout inode\n";
    const auto line = [](const char* local, const char* state, int uid) {
        return fmt::format(
            "   0: {} 00000000:0000 {} 00000000:00000000 00:00000000 00000000 {:5d} 0 12345 1 0\n", local,
            state, uid);
    };
    const std::string v6Any = "00000000000000000000000000000000:BAD3";
    struct Row {
        std::string tcp;
        std::string tcp6;
        std::optional<bool> owned;
    };
    const Row rows[] = {
        {header + line("0100007F:BAD3", "0A", 1000), header, true},
        {header + line("0100007F:BAD3", "0A", 0), header, false},
        {header + line("00000000:BAD3", "0A", 0), header, false},
        {header + line("0100007F:BAD3", "0A", 1000) + line("00000000:BAD3", "0A", 65534), header, false},
        {header + line("0100007F:BAD3", "01", 0), header, std::nullopt},
        {header + line("0100007F:BAD4", "0A", 0), header, std::nullopt},
        {header + line("0200007F:BAD3", "0A", 0), header, std::nullopt},
        {header, header + line(v6Any.c_str(), "0A", 0), false},
        {header, header + line("0000000000000000FFFF00000100007F:BAD3", "0A", 1000), true},
        {header, header, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tcp + row.tcp6);
        EXPECT_EQ(velmoraListenersOwnedBy(row.tcp, row.tcp6, 0xBAD3, 1000), row.owned);
    }
}

// A listener of the user "nobody" on a loopback port: it reports what it received, so the test
// can tell that the token never reached it.
class ForeignListener {
  public:
    ForeignListener() {
        const passwd* nobody = ::getpwnam("nobody");
        if (nobody == nullptr) {
            throw std::runtime_error("no user nobody");
        }
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        int portPipe[2];
        int reportPipe[2];
        if (::pipe(portPipe) != 0 || ::pipe(reportPipe) != 0) {
            throw std::runtime_error("no pipe");
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(portPipe[0]);
            ::close(reportPipe[0]);
            serve(uid, gid, portPipe[1], reportPipe[1]);
        }
        ::close(portPipe[1]);
        ::close(reportPipe[1]);
        report_.reset(reportPipe[0]);
        std::uint16_t port = 0;
        const ssize_t got = ::read(portPipe[0], &port, sizeof port);
        ::close(portPipe[0]);
        port_ = got == sizeof port ? port : 0;
    }
    ~ForeignListener() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    int port() const { return port_; }
    // What reached the listener before it was stopped.
    std::string received() {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
        std::string all;
        char buffer[4096];
        for (ssize_t got; (got = ::read(report_.get(), buffer, sizeof buffer)) > 0;) {
            all.append(buffer, static_cast<std::size_t>(got));
        }
        return all;
    }

  private:
    // Only system calls after fork: the test process has threads.
    [[noreturn]] static void serve(uid_t uid, gid_t gid, int portFd, int reportFd) {
        if (::setgid(gid) != 0 || ::setuid(uid) != 0) {
            ::_exit(2);
        }
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener, 4) != 0 ||
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::_exit(3);
        }
        const std::uint16_t port = ntohs(address.sin_port);
        if (::write(portFd, &port, sizeof port) != sizeof port) {
            ::_exit(4);
        }
        for (;;) {
            const int client = ::accept(listener, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            char buffer[4096];
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got > 0 && ::write(reportFd, buffer, static_cast<std::size_t>(got)) < 0) {
                ::_exit(5);
            }
            const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n{}";
            if (::write(client, answer, sizeof answer - 1) < 0) {
                ::_exit(6);
            }
            ::close(client);
        }
    }

    pid_t pid_ = -1;
    int port_ = 0;
    platform::UniqueFd report_;
};

TEST_F(VelmoraBridgeTest, AListenerOfAnotherUserNeverGetsTheToken) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "starting a listener as another user needs root";
    }
    ForeignListener foreign;
    ASSERT_GT(foreign.port(), 0);
    VelmoraBridge velmoraBridge(foreign.port(), folder);
    const auto error = bridgeErrorOf([&] { velmoraBridge.call("/api/agent/open", "POST", std::nullopt, 5); });
    EXPECT_EQ(error.code(), 403);
    EXPECT_NE(error.description().find("another user"), std::string::npos) << error.description();
    EXPECT_EQ(bridgeErrorOf([&] { velmoraBridge.ephemeralWebLookup("https://example.com", "a"); }).code(),
              403);
    // The health check carries no token, so it may ask; the link is then refused before opening.
    EXPECT_FALSE(velmoraBridge.openExternalLink("https://example.com", "a", true));
    const std::string received = foreign.received();
    EXPECT_EQ(received.find(goodToken), std::string::npos) << received;
    EXPECT_EQ(received.find("/api/agent"), std::string::npos) << received;
}

} // namespace
} // namespace zelk
