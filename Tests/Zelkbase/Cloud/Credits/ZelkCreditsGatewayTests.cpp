#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "GatewayFake.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"

namespace zelk {
namespace {
using testing::GatewayFake;
using Kind = ZelkCreditsError::Kind;

json::Value bodyOf(const GatewayFake::Recorded& request) {
    return json::parse(request.body).value_or(json::Value());
}

template <typename F>
ZelkCreditsError creditsErrorOf(F&& call) {
    try {
        call();
    } catch (const ZelkCreditsError& error) {
        return error;
    }
    ADD_FAILURE() << "no ZelkCreditsError was thrown";
    return ZelkCreditsError::of(Kind::insufficientCredits);
}

struct GatewayTest : ::testing::Test {
    testing::TempHome home;
    testing::ScopedEnv noApi{"HALVERO_API_URL", std::nullopt};
    GatewayFake gateway;
    std::map<std::string, std::chrono::milliseconds> limits; // path → total time limit
    std::unique_ptr<ZelkCreditsAccountManager> manager;

    void SetUp() override {
        manager = std::make_unique<ZelkCreditsAccountManager>(home.path() / "acc", std::nullopt, gateway.base());
        manager->setRequestObserver([this](const platform::HttpRequest& request, const platform::HttpOptions& options) {
            const std::string path = request.url.substr(gateway.base().size());
            limits[path] = options.totalTimeout;
            EXPECT_EQ(options.maxRedirects, 0);
        });
    }
};

TEST_F(GatewayTest, EveryRequestHasItsMethodPathHeadersBodyAndTimeLimit) {
    ASSERT_TRUE(manager->saveToken("tok-1"));
    gateway.reply("POST", "/v1/device/code",
                  {200, R"({"device_code":"d","user_code":"U","verification_uri":"https://v","verification_uri_complete":"https://v?u","expires_in":600,"interval":5})"});
    gateway.reply("POST", "/v1/device/token", {400, R"({"error":"authorization_pending"})"});
    gateway.reply("POST", "/v1/connect/token", {200, R"({"access_token":"tok-2"})"});
    gateway.reply("GET", "/v1/me", {200, R"({"email":"a@b.c"})"});
    gateway.reply("PUT", "/v1/app-budgets", {200, R"({"app_budget":{"app":"Zelkora","daily_limit_credits":5}})"});
    gateway.reply("DELETE", "/v1/app-budgets/My%20App%2Fx%3F%23", {204, ""});
    gateway.reply("GET", "/v1/ai/models", {200, R"({"credit_unit_micros":1000,"providers":[],"aliases":[]})"});
    gateway.reply("POST", "/v1/logout", {200, "{}"});

    EXPECT_EQ(manager->startDeviceSignIn("Zelkora").userCode, "U");
    EXPECT_EQ(manager->pollDeviceSignIn("d").kind, ZelkDevicePollResult::Kind::pending);
    EXPECT_EQ(manager->redeemConnectCode("c0de", "verif"), "tok-2");
    EXPECT_EQ(manager->fetchProfile().email, "a@b.c");
    const auto budget = manager->saveAppBudget("  Zelkora\n", 5, 0, std::nullopt);
    ASSERT_TRUE(budget);
    EXPECT_EQ(budget->dailyLimitCredits, 5);
    manager->deleteAppBudget(" My App/x?# ");
    EXPECT_TRUE(manager->fetchAvailableAIProviders().providers.empty());
    manager->signOut();
    EXPECT_FALSE(manager->savedToken());

    const auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), 8u);
    struct Expected {
        const char* method;
        const char* path;
        bool authenticated;
        bool hasBody;
        int seconds;
    };
    const Expected table[] = {
        {"POST", "/v1/device/code", false, true, 15},  {"POST", "/v1/device/token", false, true, 15},
        {"POST", "/v1/connect/token", false, true, 15}, {"GET", "/v1/me", true, false, 12},
        {"PUT", "/v1/app-budgets", true, true, 15},     {"DELETE", "/v1/app-budgets/My%20App%2Fx%3F%23", true, false, 15},
        {"GET", "/v1/ai/models", true, false, 12},      {"POST", "/v1/logout", true, false, 8},
    };
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& want = table[i];
        const auto& got = requests[i];
        SCOPED_TRACE(want.path);
        EXPECT_EQ(got.method, want.method);
        EXPECT_EQ(got.path, want.path);
        EXPECT_EQ(limits[want.path], std::chrono::seconds(want.seconds));
        EXPECT_EQ(got.header("Content-Type") == "application/json", want.hasBody);
        EXPECT_EQ(got.hasHeader("Authorization"), want.authenticated);
        EXPECT_EQ(got.hasHeader("X-Quorra-App"), want.authenticated);
        if (want.authenticated) {
            // The connect redemption saved its token, which the later requests carry.
            EXPECT_EQ(got.header("Authorization"), "Bearer tok-2");
            EXPECT_EQ(got.header("X-Quorra-App"), ZelkCreditsAccountManager::currentAppHeader());
        }
    }
    EXPECT_EQ(bodyOf(requests[0]), json::parse(R"({"client":"Zelkora macOS"})"));
    EXPECT_EQ(bodyOf(requests[1]), json::parse(R"({"device_code":"d"})"));
    EXPECT_EQ(bodyOf(requests[2]), json::parse(R"({"code":"c0de","code_verifier":"verif"})"));
    const auto budgetBody = bodyOf(requests[4]);
    EXPECT_EQ(budgetBody["app"], "Zelkora");
    EXPECT_EQ(budgetBody["daily_limit_credits"], 5);
    EXPECT_TRUE(budgetBody["monthly_limit_credits"].is_null());
    EXPECT_FALSE(budgetBody.contains("low_balance_threshold_credits"));
}

TEST_F(GatewayTest, BudgetBodyAndAnswerForms) {
    gateway.reply("PUT", "/v1/app-budgets", {200, "not json"});
    EXPECT_FALSE(manager->saveAppBudget("a", std::nullopt, 3, 0, "tok"));
    const auto body = bodyOf(gateway.requests().back());
    EXPECT_TRUE(body["daily_limit_credits"].is_null());
    EXPECT_EQ(body["monthly_limit_credits"], 3);
    ASSERT_TRUE(body.contains("low_balance_threshold_credits"));
    EXPECT_TRUE(body["low_balance_threshold_credits"].is_null());

    gateway.reply("PUT", "/v1/app-budgets", {200, R"({"app":"a","exceeded":true})"});
    EXPECT_TRUE(manager->saveAppBudget("a", 1, 1, 7, "tok")->exceeded);
    gateway.reply("PUT", "/v1/app-budgets", {200, R"({"budget":{"app":"b"},"app_budget":{"app":"c"}})"});
    EXPECT_EQ(manager->saveAppBudget("a", 1, 1, 7, "tok")->app, "b");
    gateway.reply("PUT", "/v1/app-budgets", {200, R"({"budget":"x"})"});
    EXPECT_FALSE(manager->saveAppBudget("a", 1, 1, 7, "tok"));

    const std::size_t sent = gateway.requests().size();
    const auto blank = creditsErrorOf([&] { manager->saveAppBudget(" \n", 1, 1, 1, "tok"); });
    EXPECT_EQ(blank, ZelkCreditsError::serverError(400, "Missing app identifier."));
    EXPECT_EQ(creditsErrorOf([&] { manager->deleteAppBudget("", "tok"); }), blank);
    EXPECT_EQ(gateway.requests().size(), sent);
}

TEST_F(GatewayTest, DevicePollMapsErrorsWhateverTheStatus) {
    using R = ZelkDevicePollResult::Kind;
    struct Case {
        int status;
        const char* body;
        std::optional<R> result; // nothing: serverError with the status
    };
    const Case cases[] = {
        {400, R"({"error":"authorization_pending"})", R::pending},
        {400, R"({"error":"slow_down"})", R::slowDown},
        {403, R"({"error":"access_denied"})", R::denied},
        {400, R"({"error":"expired_token"})", R::expired},
        {400, R"({"error":"invalid_grant"})", R::expired},
        {200, R"({"access_token":"","error":"slow_down"})", R::slowDown},
        {200, R"({"access_token":""})", std::nullopt},
        {500, R"({"error":"boom"})", std::nullopt},
        {200, R"([1,2])", std::nullopt},
        {401, R"(x)", std::nullopt}, // no 401 rule for the poll
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        gateway.reply("POST", "/v1/device/token", {c.status, c.body});
        if (c.result) {
            EXPECT_EQ(manager->pollDeviceSignIn("d").kind, *c.result);
        } else {
            EXPECT_EQ(creditsErrorOf([&] { manager->pollDeviceSignIn("d"); }),
                      ZelkCreditsError::serverError(c.status, c.body));
        }
    }
    EXPECT_FALSE(manager->savedToken());
    // A token with a trailing newline comes back as received and is stored trimmed.
    gateway.reply("POST", "/v1/device/token", {200, "{\"access_token\":\"tok\\n\"}"});
    EXPECT_EQ(manager->pollDeviceSignIn("d"), ZelkDevicePollResult::approved("tok\n"));
    EXPECT_EQ(manager->savedToken(), "tok");

    // A token that a header could not carry is refused before it is stored, on both sign-ins,
    // with a text that says so (not "connect your account first": the user just did).
    const auto unsendable = ZelkCreditsError::signInFailed(ZelkCreditsAccountManager::tokenNotSendableText());
    gateway.reply("POST", "/v1/device/token", {200, "{\"access_token\":\"evil\\r\\nX-Other: 1\"}"});
    EXPECT_EQ(creditsErrorOf([&] { manager->pollDeviceSignIn("d"); }), unsendable);
    gateway.reply("POST", "/v1/connect/token", {200, "{\"access_token\":\"evil\\r\\nX-Other: 1\"}"});
    EXPECT_EQ(creditsErrorOf([&] { manager->redeemConnectCode("c", "v"); }), unsendable);
    EXPECT_EQ(manager->savedToken(), "tok");
    gateway.reply("POST", "/v1/connect/token", {200, R"({"access_token":"fine"})"});
    EXPECT_EQ(manager->redeemConnectCode("c", "v"), "fine");
    EXPECT_EQ(manager->savedToken(), "fine");
}

TEST_F(GatewayTest, ReplyTable) {
    ASSERT_TRUE(manager->saveToken("tok"));
    // 401 means an expired session on authenticated calls and leaves the file alone.
    gateway.reply("GET", "/v1/me", {401, "expired"});
    EXPECT_EQ(creditsErrorOf([&] { manager->fetchProfile(); }).kind(), Kind::unauthorized);
    gateway.reply("GET", "/v1/ai/models", {401, ""});
    EXPECT_EQ(creditsErrorOf([&] { manager->fetchAvailableAIProviders(); }).kind(), Kind::unauthorized);
    gateway.reply("DELETE", "/v1/app-budgets/a", {401, ""});
    EXPECT_EQ(creditsErrorOf([&] { manager->deleteAppBudget("a"); }).kind(), Kind::unauthorized);
    EXPECT_EQ(manager->savedToken(), "tok");
    // ...but is a plain status for the sign-in requests.
    gateway.reply("POST", "/v1/connect/token", {401, "nope"});
    EXPECT_EQ(creditsErrorOf([&] { manager->redeemConnectCode("c", "v"); }), ZelkCreditsError::serverError(401, "nope"));
    gateway.reply("POST", "/v1/device/code", {401, "nope"});
    EXPECT_EQ(creditsErrorOf([&] { manager->startDeviceSignIn("x"); }), ZelkCreditsError::serverError(401, "nope"));

    // A body that is not UTF-8 gives an empty message; a long one is cut.
    gateway.reply("GET", "/v1/me", {503, "\xff\xfe bad", "text/plain"});
    EXPECT_EQ(creditsErrorOf([&] { manager->fetchProfile(); }), ZelkCreditsError::serverError(503, ""));
    gateway.reply("GET", "/v1/me", {500, std::string(100'000, 'e'), "text/plain"});
    EXPECT_LE(creditsErrorOf([&] { manager->fetchProfile(); }).message().size(),
              ZelkCreditsAccountManager::maxErrorBodyBytes + 3);
    // A redirect is an answer, never followed: the token stays here.
    gateway.reply("GET", "/v1/me", {302, "", "text/plain", {{"Location", gateway.base() + "/elsewhere"}}});
    try {
        manager->fetchProfile();
        ADD_FAILURE() << "a redirect was accepted";
    } catch (const ZelkCreditsError& error) {
        ASSERT_EQ(error.kind(), ZelkCreditsError::Kind::transferFailed);
        ASSERT_TRUE(error.cause());
        EXPECT_EQ(error.cause()->kind(), platform::HttpErrorKind::redirectRefused);
        EXPECT_EQ(error.description(ZelkLanguage(ZelkLanguage::tr)), error.cause()->description());
        EXPECT_EQ(zelkCreditsErrorText(error), error.cause()->description());
    }

    // An undecodable profile throws; an undecodable budget answer is just absent.
    gateway.reply("GET", "/v1/me", {200, R"({"email":7})"});
    EXPECT_THROW(manager->fetchProfile(), json::DecodeError);
    gateway.reply("GET", "/v1/ai/models", {200, R"({"credit_unit_micros":1000,"providers":[]})"});
    EXPECT_THROW(manager->fetchAvailableAIProviders(), json::DecodeError);
    gateway.reply("PUT", "/v1/app-budgets", {200, R"({"app":7})"});
    EXPECT_FALSE(manager->saveAppBudget("a", 1, 1, std::nullopt));

    // An override is sent as given and leaves the file alone.
    gateway.reply("GET", "/v1/me", {200, "{}"});
    manager->fetchProfile("other");
    EXPECT_EQ(gateway.requests().back().header("Authorization"), "Bearer other");
    EXPECT_EQ(manager->savedToken(), "tok");
    for (const char* bad : {"a\r\nX-Evil: 1", "tab\there", "nul\x01"}) {
        EXPECT_EQ(creditsErrorOf([&] { manager->fetchProfile(std::string(bad)); }).kind(), Kind::notSignedIn);
    }
    const auto all = gateway.requests();
    for (const auto& request : all) {
        EXPECT_FALSE(request.path.starts_with("/elsewhere"));
        EXPECT_FALSE(request.hasHeader("X-Evil"));
    }
}

TEST_F(GatewayTest, NothingIsSentWithoutTokenOrUsableGateway) {
    EXPECT_EQ(creditsErrorOf([&] { manager->fetchProfile(); }).kind(), Kind::notSignedIn);
    EXPECT_EQ(creditsErrorOf([&] { manager->saveAppBudget("a", 1, 1, 1); }).kind(), Kind::notSignedIn);
    manager->signOut();
    EXPECT_TRUE(gateway.requests().empty());

    for (const std::string base : {"http://gateway.example", "ftp://127.0.0.1", "not a url", "file:///tmp"}) {
        SCOPED_TRACE(base);
        ZelkCreditsAccountManager bad(home.path() / "bad", std::nullopt, base);
        ASSERT_TRUE(bad.saveToken("tok"));
        EXPECT_EQ(creditsErrorOf([&] { bad.fetchProfile(); }).kind(), Kind::invalidGatewayURL);
        EXPECT_EQ(creditsErrorOf([&] { bad.startDeviceSignIn("x"); }).kind(), Kind::invalidGatewayURL);
        bad.signOut();
        EXPECT_FALSE(bad.savedToken());
    }
    // Dot segments in the gateway base travel as written.
    ZelkCreditsAccountManager dotted(home.path() / "dots", std::nullopt, gateway.base() + "/x/..");
    gateway.reply("POST", "/x/../v1/device/code", {500, "dots kept"});
    EXPECT_EQ(creditsErrorOf([&] { dotted.startDeviceSignIn("x"); }).message(), "dots kept");
}

TEST_F(GatewayTest, TransportFailuresAndNonHttpAnswers) {
    // A port that nothing listens on: the client's own error, unchanged.
    int freePort = 0;
    {
        platform::UniqueFd probe(::socket(AF_INET, SOCK_STREAM, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        ::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length);
        freePort = ntohs(address.sin_port);
    }
    ZelkCreditsAccountManager closed(home.path() / "c", std::nullopt, "http://127.0.0.1:" + std::to_string(freePort));
    EXPECT_EQ(creditsErrorOf([&] { closed.startDeviceSignIn("x"); }).cause().value().kind(),
              platform::HttpErrorKind::couldNotConnect);
    ASSERT_TRUE(closed.saveToken("tok"));
    closed.signOut(); // an unreachable gateway still signs out locally
    EXPECT_FALSE(closed.savedToken());

    // A peer that answers, but not in HTTP.
    platform::UniqueFd listener(::socket(AF_INET, SOCK_STREAM, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(listener.get(), 4), 0);
    socklen_t length = sizeof address;
    ::getsockname(listener.get(), reinterpret_cast<sockaddr*>(&address), &length);
    std::thread peer([&] {
        platform::UniqueFd client(::accept(listener.get(), nullptr, nullptr));
        char buffer[4096];
        (void)::recv(client.get(), buffer, sizeof buffer, 0);
        const char garbage[] = "SSH-2.0-OpenSSH_9.2\r\nhello there\r\n\r\n";
        (void)::send(client.get(), garbage, sizeof garbage - 1, MSG_NOSIGNAL);
    });
    ZelkCreditsAccountManager odd(home.path() / "o", std::nullopt, "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
    try {
        odd.startDeviceSignIn("x");
        ADD_FAILURE() << "a non-HTTP answer was accepted";
    } catch (const ZelkCreditsError& error) {
        EXPECT_EQ(error, ZelkCreditsError::serverError(0, "No HTTP response"));
    } catch (const std::exception& error) {
        ADD_FAILURE() << error.what();
    }
    peer.join();
}

} // namespace
} // namespace zelk
