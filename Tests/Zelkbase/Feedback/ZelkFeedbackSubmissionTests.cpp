#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Feedback/ZelkFeedbackService.hpp"

namespace zelk {
namespace {

namespace fs = ZelkFeedbackService;
using namespace std::chrono_literals;

// One captured request of the fake feedback site.
struct Captured {
    std::string body;
    std::string path;
    httplib::Headers headers;
};

// The feedback site on 127.0.0.1 at a port the system picks; it answers with the canned reply and
// keeps the raw body of what it was sent. With `hang` set it holds every request until released.
class FakeSite {
  public:
    FakeSite(int status, std::string reply, std::string contentType = "application/json", bool hang = false)
        : status_(status), reply_(std::move(reply)), type_(std::move(contentType)), hang_(hang) {
        server_.set_tcp_nodelay(true);
        // cpp-httplib parses every multipart body into parts and never shows the raw bytes, so this
        // site checks what arrived through the parsed parts; byte-exact checks use RawSite below.
        server_.Post("/api/v1/feedback", [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard lock(mutex_);
                captured_.push_back({std::to_string(req.files.size()), req.path, req.headers});
            }
            arrived_.notify_all();
            if (hang_) {
                std::unique_lock lock(mutex_);
                released_.wait(lock, [this] { return release_; });
            }
            res.status = status_;
            res.set_content(reply_, type_);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) {
            std::this_thread::sleep_for(1ms);
        }
    }
    ~FakeSite() {
        {
            std::lock_guard lock(mutex_);
            release_ = true;
        }
        released_.notify_all();
        server_.stop();
        thread_.join();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::vector<Captured> captured() {
        std::lock_guard lock(mutex_);
        return captured_;
    }
    bool waitForRequest() {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, 20s, [this] { return !captured_.empty(); });
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    int status_;
    std::string reply_, type_;
    bool hang_;
    std::mutex mutex_;
    std::condition_variable arrived_, released_;
    bool release_ = false;
    std::vector<Captured> captured_;
};

// A listener that answers anything with bytes that are not HTTP.
class NonHttpServer {
  public:
    NonHttpServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            char buffer[4096];
            (void)::recv(client, buffer, sizeof buffer, 0);
            const char reply[] = "SSH-2.0-not-a-web-server\r\n\r\n";
            (void)::send(client, reply, sizeof reply - 1, MSG_NOSIGNAL);
            ::close(client);
        });
    }
    ~NonHttpServer() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
};

// A loopback HTTP/1.1 listener that keeps every request exactly as its bytes arrived (head and
// body) and answers each with a fixed reply, for byte-for-byte checks of what the client writes.
class RawSite {
  public:
    // With `drip` set the reply goes out in ten pieces with that pause before each.
    explicit RawSite(std::string reply, std::chrono::milliseconds drip = {}) : reply_(std::move(reply)), drip_(drip) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(fd_, 4);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~RawSite() {
        ::shutdown(fd_, SHUT_RDWR);
        ::close(fd_);
        thread_.join();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // Head (up to and with the blank line) and body of each request, in arrival order.
    std::vector<std::pair<std::string, std::string>> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    void serve() {
        for (;;) {
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            std::string data;
            char buffer[65536];
            std::size_t headEnd = std::string::npos;
            std::size_t want = 0;
            for (;;) {
                const auto got = ::recv(client, buffer, sizeof buffer, 0);
                if (got <= 0) {
                    break;
                }
                data.append(buffer, static_cast<std::size_t>(got));
                if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
                    headEnd += 4;
                    const auto at = data.find("Content-Length: ");
                    want = at == std::string::npos ? 0 : std::stoul(data.substr(at + 16));
                }
                if (headEnd != std::string::npos && data.size() >= headEnd + want) {
                    break;
                }
            }
            if (headEnd != std::string::npos) {
                std::lock_guard lock(mutex_);
                requests_.emplace_back(data.substr(0, headEnd), data.substr(headEnd));
            }
            const std::size_t piece = drip_.count() > 0 ? reply_.size() / 10 + 1 : reply_.size();
            for (std::size_t at = 0; at < reply_.size(); at += piece) {
                std::this_thread::sleep_for(drip_);
                (void)::send(client, reply_.data() + at, std::min(piece, reply_.size() - at), MSG_NOSIGNAL);
            }
            ::close(client);
        }
    }

    int fd_ = -1;
    int port_ = 0;
    std::string reply_;
    std::chrono::milliseconds drip_;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::pair<std::string, std::string>> requests_;
};

std::string jsonReply(int status, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

int refusedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(fd);
    return ntohs(address.sin_port);
}

ZelkFeedbackScreenshot shot(std::string name, std::string type, std::string data) {
    return {"6F1C2B8A-0000-4000-8000-000000000001", std::move(name), std::move(type), std::move(data)};
}

struct Report {
    std::string appName = "Zelkora";
    ZelkAppVersion version{"2.1.0", "57"};
    ZelkFeedbackKind kind = ZelkFeedbackKind::bug;
    std::string email = "  ada@example.org ";
    std::string senderName = " Ada ";
    std::string subject = " Crash on paste ";
    std::string message = "\nIt crashes when I paste.\nEvery time. ";
    std::vector<ZelkFeedbackScreenshot> screenshots;
    ZelkLanguage language = ZelkLanguage::en;
};

std::expected<ZelkFeedbackReceipt, ZelkFeedbackError> send(const Report& r, const std::string& root,
                                                          ZelkFeedbackSubmitOptions options = {}) {
    static const platform::HttpClient client;
    return fs::submitWithBoundary("ZelkFeedback-TEST", r.appName, r.version, r.kind, r.email, r.senderName,
                                  r.subject, r.message, r.screenshots, r.language, root, client, options);
}

// The value of a header line of a raw request head, matched by exact name.
std::string header(const std::string& head, const std::string& name) {
    const auto at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) {
        return "<absent>";
    }
    const auto start = at + 4 + name.size();
    return head.substr(start, head.find("\r\n", start) - start);
}

TEST(ZelkFeedbackSubmission, SendsTheMultipartBodyByteForByte) {
    RawSite site(jsonReply(201, R"({"reference_code":"FB-42","attachments_count":1,"message":"Got it"})"));
    Report report;
    report.screenshots = {shot("sc\"reen\r\nshot.PNG", "image/png", std::string("\x89PNG\r\n\x1a\n\0\x01", 10))};
    const auto receipt = send(report, site.root());
    ASSERT_TRUE(receipt.has_value()) << receipt.error().errorDescription();
    EXPECT_EQ(*receipt, (ZelkFeedbackReceipt{"FB-42", 1, "Got it"}));

    const auto requests = site.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& [head, body] = requests[0];
    EXPECT_EQ(head.rfind("POST /api/v1/feedback HTTP/1.1\r\n", 0), 0u) << head;
    const std::string os = fs::currentOSDescription();
    const std::string expected =
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"type\"\r\n\r\nbug\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"program_slug\"\r\n\r\nzelkora\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"program_name\"\r\n\r\nZelkora\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"email\"\r\n\r\nada@example.org\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"sender_name\"\r\n\r\nAda\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"subject\"\r\n\r\nCrash on paste\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\n"
        "It crashes when I paste.\nEvery time.\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"app_version\"\r\n\r\n2.1.0\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"os_info\"\r\n\r\n" + os + "\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"locale\"\r\n\r\nen\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"source\"\r\n\r\ndesktop_app\r\n"
        "--ZelkFeedback-TEST\r\nContent-Disposition: form-data; name=\"screenshots[]\"; filename=\"screenshot.PNG\"\r\n"
        "Content-Type: image/png\r\n\r\n" + std::string("\x89PNG\r\n\x1a\n\0\x01", 10) + "\r\n"
        "--ZelkFeedback-TEST--\r\n";
    EXPECT_EQ(body, expected);
    EXPECT_EQ(header(head, "Content-Type"), "multipart/form-data; boundary=ZelkFeedback-TEST");
    EXPECT_EQ(header(head, "Accept"), "application/json");
    EXPECT_EQ(header(head, "User-Agent"), "Halvero/Zelkora Zelkbase");
}

TEST(ZelkFeedbackSubmission, EmptyFieldsAreLeftOutAndDefaultsFillIn) {
    RawSite site(jsonReply(200, "{}"));
    Report report;
    report.appName = "";
    report.version = {"", "3"};
    report.senderName = "  ";
    report.subject = "ab";
    report.kind = ZelkFeedbackKind::newApp;
    report.language = ZelkLanguage::tr;
    const auto receipt = send(report, site.root());
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(*receipt, (ZelkFeedbackReceipt{"ZELK-FB-OK", 0, "Teşekkürler! Geri bildiriminiz bize ulaştı."}));
    const auto [head, body] = site.requests().at(0);
    for (const char* absent : {"name=\"program_name\"", "name=\"sender_name\"", "name=\"app_version\""}) {
        EXPECT_EQ(body.find(absent), std::string::npos) << absent;
    }
    EXPECT_NE(body.find("name=\"program_slug\"\r\n\r\nnew_app\r\n"), std::string::npos);
    EXPECT_NE(body.find("name=\"subject\"\r\n\r\n \u2014 Yeni Program Fikri\r\n"), std::string::npos);
    EXPECT_NE(body.find("name=\"locale\"\r\n\r\ntr\r\n"), std::string::npos);
    EXPECT_TRUE(body.ends_with("--ZelkFeedback-TEST--\r\n"));
    EXPECT_EQ(header(head, "User-Agent"), "Halvero/ Zelkbase");
}

TEST(ZelkFeedbackSubmission, AnswersBecomeReceiptsOrRejections) {
    testing::TempHome home;
    ZelkLanguage::setCurrent(ZelkLanguage::en);
    struct Case {
        const char* name;
        int status;
        std::string reply, type;
        std::optional<ZelkFeedbackReceipt> receipt;
        std::string rejection;
    } cases[] = {
        {"keys of other types fall back", 200, R"({"reference_code":7,"attachments_count":"2","message":""})",
         "application/json", ZelkFeedbackReceipt{"ZELK-FB-OK", 2, ""}, ""},
        {"not an object", 204, "", "text/plain",
         ZelkFeedbackReceipt{"ZELK-FB-OK", 2, "Thank you! Your feedback has been received."}, ""},
        {"422 with message", 422, R"({"message":"Email domain is blocked"})", "application/json", std::nullopt,
         "Email domain is blocked"},
        {"422 with empty message", 422, R"({"message":""})", "application/json", std::nullopt, "HTTP 422"},
        {"500 with HTML", 500, "<html><body>Oops</body></html>", "text/html", std::nullopt, "HTTP 500"},
    };
    for (const auto& c : cases) {
        FakeSite site(c.status, c.reply, c.type);
        Report report;
        report.screenshots = {shot("a.png", "image/png", "1"), shot("b.png", "image/png", "2")};
        const auto result = send(report, site.root());
        if (c.receipt) {
            ASSERT_TRUE(result.has_value()) << c.name << ": " << result.error().errorDescription();
            EXPECT_EQ(*result, *c.receipt) << c.name;
        } else {
            ASSERT_FALSE(result.has_value()) << c.name;
            EXPECT_EQ(result.error(), ZelkFeedbackError::serverRejected(c.rejection)) << c.name;
        }
    }
}

TEST(ZelkFeedbackSubmission, TransportFailuresAreNetworkFailures) {
    {
        NonHttpServer garbage;
        const auto result = send(Report{}, garbage.root());
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind(), ZelkFeedbackError::Kind::networkFailure);
    }
    {
        const auto result = send(Report{}, "http://127.0.0.1:" + std::to_string(refusedPort()));
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error().kind(), ZelkFeedbackError::Kind::networkFailure);
        EXPECT_FALSE(result.error().text().empty());
    }
}

TEST(ZelkFeedbackSubmission, AnswerOverTheCapIsNotReadAndTheStatusDecides) {
    ZelkLanguage::setCurrent(ZelkLanguage::en);
    const std::string huge(fs::maxAnswerBytes + 1, 'x');
    {
        FakeSite site(200, R"({"reference_code":")" + huge + R"("})");
        const auto result = send(Report{}, site.root());
        ASSERT_TRUE(result.has_value()) << result.error().errorDescription();
        EXPECT_EQ(*result, (ZelkFeedbackReceipt{"ZELK-FB-OK", 0, "Thank you! Your feedback has been received."}));
    }
    {
        FakeSite site(500, huge, "text/plain");
        const auto result = send(Report{}, site.root());
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), ZelkFeedbackError::serverRejected("HTTP 500"));
    }
}

TEST(ZelkFeedbackSubmission, RootThatIsNotAllowedSendsNothingAnywhere) {
    FakeSite site(200, "{}");
    // The configured root is refused: nothing goes to the built-in site either.
    for (const char* root : {"http://evil.example", "not a url", "ftp://files.example"}) {
        const auto result = send(Report{}, root);
        ASSERT_FALSE(result.has_value()) << root;
        EXPECT_EQ(result.error(), ZelkFeedbackError::invalidEndpoint()) << root;
        EXPECT_FALSE(fs::webFeedbackURL("Zelkora", {"1", "1"}, ZelkFeedbackKind::bug, ZelkLanguage::en, root)) << root;
    }
    EXPECT_TRUE(send(Report{}, site.root()).has_value());
    EXPECT_TRUE(fs::webFeedbackURL("Zelkora", {"1", "1"}, ZelkFeedbackKind::bug, ZelkLanguage::en, site.root()));
}

TEST(ZelkFeedbackSubmission, TheLimitIsOnSilenceNotOnTheWholeExchange) {
    // The answer takes about a second to arrive but a byte moves every 100 ms.
    RawSite slow(jsonReply(200, R"({"reference_code":"SLOW-1","message":"ok"})"), 100ms);
    ZelkFeedbackSubmitOptions options;
    options.timeout = 400ms;
    const auto result = send(Report{}, slow.root(), options);
    ASSERT_TRUE(result.has_value()) << result.error().errorDescription();
    EXPECT_EQ(result->referenceCode, "SLOW-1");
}

TEST(ZelkFeedbackSubmission, SilentServerIsCutOffByTheTimeLimit) {
    FakeSite silent(200, "{}", "application/json", /*hang=*/true);
    ZelkFeedbackSubmitOptions options;
    options.timeout = 300ms;
    const auto started = std::chrono::steady_clock::now();
    const auto result = send(Report{}, silent.root(), options);
    const auto took = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ZelkFeedbackError::Kind::networkFailure);
    EXPECT_LT(took, 10s);
}

TEST(ZelkFeedbackSubmission, CancellingEndsAWaitingRequest) {
    FakeSite silent(200, "{}", "application/json", /*hang=*/true);
    ZelkFeedbackSubmitOptions options;
    std::expected<ZelkFeedbackReceipt, ZelkFeedbackError> result = std::unexpected(ZelkFeedbackError::invalidEmail());
    std::thread worker([&] { result = send(Report{}, silent.root(), options); });
    const bool arrived = silent.waitForRequest();
    options.cancellation.cancel();
    worker.join();
    ASSERT_TRUE(arrived);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().kind(), ZelkFeedbackError::Kind::networkFailure);
}

TEST(ZelkFeedbackSubmission, ControlCharactersNeverReachAHeaderLine) {
    RawSite site(jsonReply(200, "{}"));
    Report report;
    report.appName = "Evil\r\nX-Injected: 1";
    report.screenshots = {shot("a\r\nX-Name: 2.png", "image/png\r\nX-Part: 1", "data")};
    ASSERT_TRUE(send(report, site.root()).has_value());
    const auto [head, body] = site.requests().at(0);
    EXPECT_EQ(header(head, "X-Injected"), "<absent>");
    EXPECT_EQ(header(head, "User-Agent"), "Halvero/EvilX-Injected: 1 Zelkbase");
    EXPECT_NE(body.find("filename=\"aX-Name: 2.png\"\r\nContent-Type: image/pngX-Part: 1\r\n\r\ndata\r\n"),
              std::string::npos);
    // Field values are written raw: the app name keeps its line break inside its own part.
    EXPECT_NE(body.find("name=\"program_name\"\r\n\r\nEvil\r\nX-Injected: 1\r\n"), std::string::npos);
}

TEST(ZelkFeedbackSubmission, InputIsCheckedBeforeAnythingIsSent) {
    const std::string big(fs::maxScreenshotBytes, 'x');
    struct Case {
        const char* name;
        std::string email, message;
        std::size_t count;
        std::size_t bytes;
        std::optional<ZelkFeedbackError> error;
    } cases[] = {
        {"five chars with at sign last", " a.bc@ ", "0123456789", 0, 0, std::nullopt},
        {"four chars", "a@b.", "0123456789", 0, 0, ZelkFeedbackError::invalidEmail()},
        {"no full stop", "ada@example", "0123456789", 0, 0, ZelkFeedbackError::invalidEmail()},
        {"empty", "", "0123456789", 0, 0, ZelkFeedbackError::invalidEmail()},
        {"graphemes not bytes", "é@.çö", "0123456789", 0, 0, std::nullopt},
        {"nine chars in spaces", "a@b.cd", "   012345678  ", 0, 0, ZelkFeedbackError::messageTooShort()},
        {"ten graphemes", "a@b.cd", "ééééééééé🇹🇷", 0, 0, std::nullopt},
        {"six screenshots, one too large", "a@b.cd", "0123456789", 6, fs::maxScreenshotBytes + 1,
         ZelkFeedbackError::tooManyScreenshots(5)},
        {"five of exactly the limit", "a@b.cd", "0123456789", 5, fs::maxScreenshotBytes, std::nullopt},
        {"one byte over", "a@b.cd", "0123456789", 1, fs::maxScreenshotBytes + 1,
         ZelkFeedbackError::screenshotTooLarge(5)},
    };
    FakeSite site(200, "{}");
    std::size_t sent = 0;
    for (const auto& c : cases) {
        Report report;
        report.email = c.email;
        report.message = c.message;
        for (std::size_t i = 0; i < c.count; ++i) {
            report.screenshots.push_back(shot("s.png", "image/png", std::string(c.bytes, 'x')));
        }
        const auto result = send(report, site.root());
        if (c.error) {
            ASSERT_FALSE(result.has_value()) << c.name;
            EXPECT_EQ(result.error(), *c.error) << c.name;
        } else {
            ASSERT_TRUE(result.has_value()) << c.name << ": " << result.error().errorDescription();
            ++sent;
        }
        EXPECT_EQ(site.captured().size(), sent) << c.name;
    }
}

} // namespace
} // namespace zelk
