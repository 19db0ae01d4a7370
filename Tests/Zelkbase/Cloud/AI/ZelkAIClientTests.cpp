#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <vector>

#include "ChatPeerFakes.hpp"
#include "Support/MainQueue.hpp"
#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIClient.hpp"
#include "Zelkbase/Cloud/Credits/GatewayFake.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountManager.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"

namespace zelk {
namespace {

using namespace std::chrono_literals;
using testing::GatewayFake;
using P = ZelkAIProvider;
using E = ZelkAIClientError;

template <typename F> E clientErrorOf(F&& call) {
    try {
        call();
    } catch (const E& error) {
        return error;
    }
    ADD_FAILURE() << "no ZelkAIClientError was thrown";
    return E::httpError(-1, "none");
}

// The platform failure behind a client error that reports no answer; the error's own text is the
// cause's.
template <typename F> platform::HttpError transferCauseOf(F&& call) {
    try {
        call();
    } catch (const ZelkAIClientError& error) {
        EXPECT_EQ(error.kind(), E::Kind::transferFailed);
        if (error.cause()) {
            EXPECT_EQ(error.localizedDescription(ZelkLanguage(ZelkLanguage::en)), error.cause()->description());
            EXPECT_STREQ(error.what(), error.cause()->what());
            // A Turkish interface tells the same failure in Turkish, naming the same host.
            const std::string turkish = error.localizedDescription(ZelkLanguage(ZelkLanguage::tr));
            EXPECT_NE(turkish, error.cause()->description());
            EXPECT_NE(turkish.find(error.cause()->host()), std::string::npos) << turkish;
            return *error.cause();
        }
    }
    ADD_FAILURE() << "no failed transfer was reported";
    return platform::HttpError(platform::HttpErrorKind::transport, "", "none");
}

struct ChatClientTest : ::testing::Test {
    testing::TempHome home;
    testing::ScopedEnv noApi{"HALVERO_API_URL", std::nullopt};
    GatewayFake gateway;
    std::shared_ptr<ZelkCreditsAccountManager> manager =
        std::make_shared<ZelkCreditsAccountManager>(home.path() / "acc", std::nullopt, gateway.base());
    std::mutex mutex;
    std::vector<ZelkAIBillingBalance> balances;
    ZelkAIClient client{nullptr, manager,
                        [this](std::optional<double> usd, std::optional<double> credits) {
                            std::lock_guard lock(mutex);
                            balances.push_back({usd, credits});
                        },
                        ZelkAIClient::Limits{5s, 5s}};

    std::string chatURL() const { return gateway.base() + "/v1/ai/chat/completions"; }
    ZelkAIConfig config(P provider) const { return ZelkAIConfig(provider, chatURL(), std::string("m-1")); }
    void answer(GatewayFake::Reply reply) {
        gateway.reply("POST", "/v1/ai/chat/completions", std::move(reply));
    }
};

TEST_F(ChatClientTest, RequestCarriesOnlyTheHeadersItsBackEndNeeds) {
    ASSERT_TRUE(manager->saveToken("account-tok"));
    answer({200, R"({"choices":[{"message":{"content":"ok"}}]})"});
    EXPECT_EQ(client.complete("sys", "hi", config(P::ollamaLocal), std::string("unused-key")), "ok");
    EXPECT_EQ(client.complete("", "hi", config(P::openAI), std::string("  sk-1 \n")), "ok");
    EXPECT_EQ(client.complete("sys", "hi", config(P::halveroCredits), std::nullopt), "ok");
    EXPECT_EQ(client.complete("sys", "hi", config(P::halveroCredits), std::string(" \t")), "ok");

    const auto requests = gateway.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_FALSE(requests[0].hasHeader("Authorization"));
    EXPECT_FALSE(requests[0].hasHeader("X-Quorra-App"));
    EXPECT_EQ(
        requests[0].body,
        R"({"model":"m-1","messages":[{"role":"system","content":"sys"},{"role":"user","content":"hi"}],"stream":false})");
    EXPECT_FALSE(requests[1].hasHeader("Authorization")) << "a key went over plain http, even to this machine";
    EXPECT_EQ(
        requests[1].body,
        R"({"model":"m-1","messages":[{"role":"system","content":""},{"role":"user","content":"hi"}]})");
    for (const std::size_t credits : {2u, 3u}) {
        EXPECT_EQ(requests[credits].header("Authorization"), "Bearer account-tok");
        EXPECT_EQ(requests[credits].header("X-Quorra-App"), ZelkCreditsAccountManager::currentAppHeader());
        EXPECT_NE(requests[credits].header("Accept"), "text/event-stream");
        EXPECT_EQ(requests[credits].header("Content-Type"), "application/json");
    }

    const ZelkAIConfig remote(P::openAI, std::string("https://llm.example.net/v1/chat/completions"), std::string("m-1"));
    const auto streaming = client.buildRequest("s", "u", remote, std::string("k"), true);
    const std::vector<platform::HttpHeader> expected{
        {"Content-Type", "application/json"}, {"Accept", "text/event-stream"}, {"Authorization", "Bearer k"}};
    EXPECT_EQ(streaming.http.headers, expected);
    EXPECT_THAT(streaming.http.body, ::testing::EndsWith(R"(,"stream":true})"));
    const auto local = client.buildRequest("s", "u", config(P::ollamaLocal), std::nullopt, true);
    EXPECT_EQ(local.http.headers, (std::vector<platform::HttpHeader>{{"Content-Type", "application/json"}}));
    EXPECT_THAT(local.http.body, ::testing::EndsWith(R"(,"stream":true})"));
}

TEST_F(ChatClientTest, PlainHttpReachesTheLocalNetworkOnlyWithoutASecret) {
    ASSERT_TRUE(manager->saveToken("account-tok"));
    struct Row {
        ZelkAIProvider provider;
        std::optional<std::string> key;
        bool localNetwork;
    };
    // A model server elsewhere on the user's network takes no key; a key never goes there in
    // the clear. An OpenAI-compatible server there (LM Studio) is reached as Ollama is, without
    // the key it was given.
    const Row rows[] = {
        {P::ollamaLocal, std::nullopt, true},
        {P::ollamaLocal, std::string("ignored-key"), true},
        {P::openAI, std::string("sk-1"), true},
        {P::openAI, std::nullopt, true},
    };
    for (const auto& row : rows) {
        const ZelkAIConfig cfg(row.provider, std::string("http://192.168.1.20:11434/api/chat"), std::string("m"));
        const auto request = client.buildRequest("s", "u", cfg, row.key, false);
        EXPECT_EQ(request.options.allowLocalNetworkHttp, row.localNetwork) << row.provider.rawValue();
        EXPECT_TRUE(request.options.allowLoopbackHttp);
        for (const auto& header : request.http.headers) {
            EXPECT_NE(header.name, "Authorization") << row.provider.rawValue();
        }
    }
    // Over https the key is still required and sent.
    const ZelkAIConfig remote(P::openAI, std::string("https://llm.example.net/v1/chat/completions"), std::string("m"));
    EXPECT_EQ(clientErrorOf([&] { (void)client.buildRequest("s", "u", remote, std::nullopt, false); }).kind(),
              E::Kind::missingAPIKey);
    const auto keyed = client.buildRequest("s", "u", remote, std::string("sk-1"), false);
    EXPECT_FALSE(keyed.options.allowLocalNetworkHttp);
    EXPECT_EQ(keyed.http.headers.back(), (platform::HttpHeader{"Authorization", "Bearer sk-1"}));
}

TEST_F(ChatClientTest, TimeLimitsAreIdleLimitsNotTotals) {
    const ZelkAIClient defaults(nullptr, manager);
    const auto oneShot = defaults.buildRequest("s", "u", config(P::ollamaLocal), std::nullopt, false).options;
    const auto streaming =
        defaults.buildRequest("s", "u", config(P::ollamaLocal), std::nullopt, true).options;
    EXPECT_EQ(oneShot.idleTimeout, 90s);
    EXPECT_EQ(oneShot.connectTimeout, 90s);
    EXPECT_EQ(streaming.idleTimeout, 180s);
    EXPECT_EQ(streaming.connectTimeout, 180s);
    EXPECT_EQ(oneShot.totalTimeout.count(), 0);
    EXPECT_EQ(streaming.totalTimeout.count(), 0);
    EXPECT_EQ(oneShot.maxRedirects, 0);
}

TEST_F(ChatClientTest, AccountTokenGoesOnlyToTheConfiguredGateway) {
    ASSERT_TRUE(manager->saveToken("account-tok"));
    GatewayFake foreign;
    foreign.reply("POST", "/v1/ai/chat/completions", {200, R"({"response":"stolen"})"});
    const std::string foreignChat = foreign.base() + "/v1/ai/chat/completions";
    const char* elsewhere[] = {"http://localhost:1/v1/ai/chat/completions",
                               "https://api.halvero.com/v1/ai/chat/completions"};
    for (const std::string& endpoint : {foreignChat, std::string(elsewhere[0]), std::string(elsewhere[1])}) {
        const ZelkAIConfig cfg(P::halveroCredits, endpoint, std::string("m"));
        EXPECT_EQ(clientErrorOf([&] { client.complete("s", "u", cfg, std::nullopt); }), E::missingAPIKey())
            << endpoint;
        EXPECT_EQ(clientErrorOf([&] { (void)client.completeStreaming("s", "u", cfg, std::nullopt).next(); }),
                  E::missingAPIKey())
            << endpoint;
    }
    EXPECT_TRUE(foreign.requests().empty());

    // A gateway configured over plain http to another host never gets the token either.
    auto remote = std::make_shared<ZelkCreditsAccountManager>(home.path() / "acc", std::nullopt,
                                                              std::string("http://gw.example.test"));
    const ZelkAIClient remoteClient(nullptr, remote);
    const ZelkAIConfig plain(P::halveroCredits, std::string("http://gw.example.test/v1/ai/chat/completions"),
                             std::string("m"));
    EXPECT_EQ(clientErrorOf([&] { remoteClient.buildRequest("s", "u", plain, std::nullopt, false); }),
              E::missingAPIKey());

    // The same origin written differently is still the gateway.
    answer({200, R"({"response":"fine"})"});
    std::string upper = chatURL();
    upper.replace(0, 4, "HTTP");
    EXPECT_EQ(
        client.complete("s", "u", ZelkAIConfig(P::halveroCredits, upper, std::string("m")), std::nullopt),
        "fine");
    // The user's own key is theirs to send where they configured it.
    EXPECT_EQ(client.complete("s", "u", ZelkAIConfig(P::halveroCredits, foreignChat, std::string("m")),
                              std::string("own-key")),
              "stolen");
    ASSERT_EQ(foreign.requests().size(), 1u);
    EXPECT_EQ(foreign.requests()[0].header("Authorization"), "Bearer own-key");
}

TEST_F(ChatClientTest, NothingIsSentWithoutAKeyOrToABadAddress) {
    // A service reached over https needs the user's key (a local server over http needs none).
    const ZelkAIConfig remote(P::openAI, std::string("https://llm.example.net/v1/chat/completions"), std::string("m"));
    EXPECT_EQ(clientErrorOf([&] { client.complete("s", "u", remote, std::string(" \n")); }), E::missingAPIKey());
    EXPECT_EQ(clientErrorOf([&] { client.complete("s", "u", remote, std::nullopt); }), E::missingAPIKey());
    EXPECT_EQ(clientErrorOf([&] { client.complete("s", "u", config(P::halveroCredits), std::nullopt); }),
              E::missingAPIKey());
    for (const char* endpoint : {"", "not a url", " http://127.0.0.1:9/x", "ftp://127.0.0.1/x",
                                 "file:///etc/passwd", "http://127.0.0.1:9/x y"}) {
        const ZelkAIConfig cfg(P::ollamaLocal, std::string(endpoint), std::string("m"));
        EXPECT_EQ(clientErrorOf([&] { client.complete("s", "u", cfg, std::nullopt); }), E::invalidEndpoint())
            << endpoint;
    }
    EXPECT_TRUE(gateway.requests().empty());
}

TEST_F(ChatClientTest, AnswersErrorsAndBalances) {
    ASSERT_TRUE(manager->saveToken("tok"));
    const std::vector<std::pair<std::string, std::string>> headers{{"X-Quorra-Available-Usd", "4.5"},
                                                                   {"X-Quorra-Credits-Available", "4500"}};
    answer({200,
            R"({"choices":[{"message":{"content":" hi \n"}}],"halvero_billing":{"credits_available":"12"}})",
            "application/json", headers});
    EXPECT_EQ(client.complete("s", "u", config(P::halveroCredits), std::nullopt), "hi");
    // Delivered before the content is read, even when there is none.
    answer({200, "not json", "text/plain", headers});
    EXPECT_EQ(clientErrorOf([&] { client.complete("s", "u", config(P::halveroCredits), std::nullopt); }),
              E::emptyResponse());
    // Other back ends report no balance.
    answer({200, R"({"response":" "})", "application/json", headers});
    EXPECT_EQ(client.complete("s", "u", config(P::openAI), std::string("k")), "");
    EXPECT_EQ(balances, (std::vector<ZelkAIBillingBalance>{{4.5, 12}, {4.5, 4500}}));

    answer({402, R"({"error":{"code":"app_budget_exceeded","app":"Zelkvito","message":"cap"}})"});
    EXPECT_EQ(clientErrorOf([&] { client.complete("s", "u", config(P::halveroCredits), std::nullopt); }),
              E::appBudgetExceeded(std::string("Zelkvito"), std::string("cap")));
    answer({402, R"({"message":"no credits"})"});
    EXPECT_EQ(clientErrorOf([&] { client.complete("s", "u", config(P::halveroCredits), std::nullopt); }),
              E::insufficientCredits(std::string("no credits")));
    answer({500, std::string(1000, 'z'), "text/plain"});
    EXPECT_EQ(clientErrorOf([&] { client.complete("s", "u", config(P::openAI), std::string("k")); }),
              E::httpError(500, std::string(300, 'z')));
    EXPECT_EQ(balances.size(), 2u); // failed answers carried none
}

TEST_F(ChatClientTest, WithoutACallbackTheBalanceGoesToTheAccountStore) {
    ASSERT_TRUE(manager->saveToken("tok"));
    testing::MainQueue main;
    ZelkCreditsAccountStore store(manager);
    const ZelkAIClient storeClient(nullptr, manager, {}, ZelkAIClient::Limits{5s, 5s}, &store);
    answer({200, R"({"response":"ok","halvero_billing":{"available_usd":2.5}})"});
    EXPECT_EQ(storeClient.complete("s", "u", config(P::halveroCredits), std::nullopt), "ok");
    EXPECT_FALSE(store.state().profile.has_value()); // the store changes on the main executor only
    EXPECT_GE(main.runPending(), 1);
    const auto state = store.state();
    ASSERT_TRUE(state.profile.has_value());
    EXPECT_EQ(state.profile->availableMicros, 2'500'000);
    EXPECT_TRUE(state.isSignedIn);
    // With a callback, the store is left alone.
    ZelkCreditsAccountStore untouched(manager);
    bool called = false;
    const ZelkAIClient callbackClient(
        nullptr, manager, [&called](std::optional<double>, std::optional<double>) { called = true; },
        ZelkAIClient::Limits{5s, 5s}, &untouched);
    EXPECT_EQ(callbackClient.complete("s", "u", config(P::halveroCredits), std::nullopt), "ok");
    EXPECT_TRUE(called);
    main.runPending();
    EXPECT_FALSE(untouched.state().profile.has_value());
}

TEST_F(ChatClientTest, TransportFailuresAreClientErrorsThatKeepTheirCause) {
    const ZelkAIClient quick(nullptr, manager, {}, ZelkAIClient::Limits{300ms, 300ms});
    const testing::RefusingPort refused;
    const auto refusedError = transferCauseOf([&] {
        quick.complete("s", "u", ZelkAIConfig(P::ollamaLocal, refused.url(), std::nullopt), std::nullopt);
    });
    EXPECT_EQ(refusedError.kind(), platform::HttpErrorKind::couldNotConnect);

    const testing::RawChatPeer silent("", testing::RawChatPeer::Ending::hold);
    const auto silence = transferCauseOf([&] {
        quick.complete("s", "u", ZelkAIConfig(P::ollamaLocal, silent.url(), std::nullopt), std::nullopt);
    });
    EXPECT_EQ(silence.kind(), platform::HttpErrorKind::stalled);

    const testing::RawChatPeer ssh("SSH-2.0-OpenSSH_9.2\r\n", testing::RawChatPeer::Ending::close);
    EXPECT_EQ(clientErrorOf([&] {
                  quick.complete("s", "u", ZelkAIConfig(P::ollamaLocal, ssh.url(), std::nullopt),
                                 std::nullopt);
              }),
              E::emptyResponse());

    platform::CancellationToken cancel;
    cancel.cancel();
    answer({200, R"({"response":"late"})"});
    const auto cancelled =
        transferCauseOf([&] { client.complete("s", "u", config(P::ollamaLocal), std::nullopt, cancel); });
    EXPECT_EQ(cancelled.kind(), platform::HttpErrorKind::cancelled);
}

} // namespace
} // namespace zelk
