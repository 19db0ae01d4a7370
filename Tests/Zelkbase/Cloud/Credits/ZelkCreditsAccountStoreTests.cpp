#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include <filesystem>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "GatewayFake.hpp"
#include "Support/MainQueue.hpp"
#include "Support/TempHome.hpp"
#include "Zelkbase/Cloud/Credits/ZelkCreditsAccountStore.hpp"

namespace zelk {
namespace {
using testing::GatewayFake;
using Health = ZelkCreditsHealthStatus;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A clock whose sleeps pass at once and are recorded.
struct FakeClock {
    std::atomic<std::int64_t> nanos{1'700'000'000'000'000'000};
    std::mutex mutex;
    std::vector<std::int64_t> sleptSeconds;

    ZelkCreditsClock clock() {
        return {[this] { return ZelkCreditsClock::TimePoint(std::chrono::nanoseconds(nanos.load())); },
                [this](std::chrono::nanoseconds d, std::stop_token stop) {
                    std::lock_guard lock(mutex);
                    sleptSeconds.push_back(std::chrono::duration_cast<std::chrono::seconds>(d).count());
                    nanos += d.count();
                    return !stop.stop_requested();
                }};
    }
    void advance(std::chrono::seconds s) { nanos += std::chrono::nanoseconds(s).count(); }
    std::vector<std::int64_t> sleeps() {
        std::lock_guard lock(mutex);
        return sleptSeconds;
    }
};

std::string deviceStart(const std::string& complete, const std::string& uri, std::int64_t expires,
                        std::int64_t interval) {
    return R"({"device_code":"dev","user_code":"ABCD","verification_uri":")" + uri +
           R"(","verification_uri_complete":")" + complete + R"(","expires_in":)" + std::to_string(expires) +
           R"(,"interval":)" + std::to_string(interval) + "}";
}

// The value of one query item of an address, percent-decoded.
std::string queryItem(const std::string& url, const std::string& name) {
    httplib::Params params;
    httplib::detail::parse_query_text(url.substr(url.find('?') + 1), params);
    const auto found = params.find(name);
    return found == params.end() ? std::string() : found->second;
}

struct StoreTest : ::testing::Test {
    testing::TempHome home;
    testing::ScopedEnv noApi{"HALVERO_API_URL", std::nullopt};
    testing::ScopedEnv channel{"ZELK_DISTRIBUTION_CHANNEL", std::nullopt};
    testing::MainQueue main;
    GatewayFake gateway;
    FakeClock fake;
    std::shared_ptr<ZelkCreditsAccountManager> manager =
        std::make_shared<ZelkCreditsAccountManager>(home.path() / "acc", std::nullopt, gateway.base());
    std::mutex openedMutex;
    std::vector<std::string> opened;
    std::unique_ptr<ZelkCreditsAccountStore> store;

    void SetUp() override {
        manager->setBrowserOpener([this](const std::string& url) {
            std::lock_guard lock(openedMutex);
            opened.push_back(url);
            return true;
        });
        store = std::make_unique<ZelkCreditsAccountStore>(manager, fake.clock());
        gateway.reply("GET", "/v1/ai/models",
                      {200, R"({"credit_unit_micros":1000,"providers":[{"id":"p","name":"P","description":"",)"
                            R"("status":"ok","price_multiplier":1,"hold_usd":0,"models":[]}],"aliases":[]})"});
    }
    void TearDown() override { store.reset(); }

    void refresh() {
        bool done = false;
        store->refresh([&] { done = true; });
        ASSERT_TRUE(main.runUntil([&] { return done; }));
    }
    void refreshIfStale() {
        bool done = false;
        store->refreshIfStale(300, [&] { done = true; });
        ASSERT_TRUE(main.runUntil([&] { return done; }));
    }
    std::size_t count(const std::string& path) {
        std::size_t n = 0;
        for (const auto& request : gateway.requests()) {
            n += request.path == path;
        }
        return n;
    }
    bool idle() { return !store->state().isSigningIn; }
};

TEST_F(StoreTest, NewStoreKnowsNothingAndAsksNothing) {
    const auto s = store->state();
    EXPECT_FALSE(s.isSignedIn || s.isRefreshing || s.isSigningIn || s.isSavingBudget);
    EXPECT_FALSE(s.profile || s.pendingConnectURL || s.pendingDeviceSignIn || s.lastSyncedAt || s.lastError);
    EXPECT_TRUE(s.activeAIProviders.empty());
    EXPECT_EQ(store->healthStatus(), Health::disconnected);
    EXPECT_TRUE(gateway.requests().empty());
}

TEST_F(StoreTest, RefreshSignsInAndOutWithTheFile) {
    gateway.reply("GET", "/v1/me", {200, R"({"available_micros":5000000,"email":"a@b.c"})"});
    ASSERT_TRUE(manager->saveToken("tok"));
    int changes = 0;
    store->addObserver([&] { ++changes; });
    refresh();
    auto s = store->state();
    EXPECT_TRUE(s.isSignedIn);
    EXPECT_EQ(s.profile->email, "a@b.c");
    ASSERT_EQ(s.activeAIProviders.size(), 1u);
    EXPECT_TRUE(s.lastSyncedAt);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(store->healthStatus(), Health::healthy);

    // The provider list failing keeps the old one and reports nothing.
    gateway.reply("GET", "/v1/ai/models", {500, "down"});
    refresh();
    EXPECT_EQ(store->state().activeAIProviders.size(), 1u);
    EXPECT_FALSE(store->state().lastError);

    // A failure of the profile only sets the error.
    gateway.reply("GET", "/v1/me", {500, "busy"});
    refresh();
    s = store->state();
    EXPECT_TRUE(s.isSignedIn);
    EXPECT_TRUE(s.profile);
    EXPECT_EQ(s.lastError, "HTTP 500: busy");

    ASSERT_TRUE(manager->clearLocalToken());
    refresh();
    s = store->state();
    EXPECT_FALSE(s.isSignedIn || s.profile || s.lastError);
    EXPECT_TRUE(s.activeAIProviders.empty());
}

TEST_F(StoreTest, RefusedTokenSignsOutWithoutAskingOnEveryViewBuild) {
    ASSERT_TRUE(manager->saveToken("old"));
    gateway.reply("GET", "/v1/me", {200, "{}"});
    refresh();
    const auto synced = store->state().lastSyncedAt;
    gateway.reply("GET", "/v1/me", {401, ""});
    fake.advance(10s);
    refresh();
    auto s = store->state();
    EXPECT_FALSE(s.isSignedIn || s.profile);
    EXPECT_EQ(s.lastError, ZelkCreditsError::of(ZelkCreditsError::Kind::unauthorized).errorDescription());
    EXPECT_EQ(s.lastSyncedAt, synced);
    EXPECT_EQ(s.activeAIProviders.size(), 1u);
    EXPECT_EQ(manager->savedToken(), "old");

    const auto asked = count("/v1/me");
    refreshIfStale();
    refreshIfStale();
    EXPECT_EQ(count("/v1/me"), asked);
    // A different token (a sibling app signed in again) is tried at once.
    ASSERT_TRUE(manager->saveToken("new"));
    refreshIfStale();
    EXPECT_EQ(count("/v1/me"), asked + 1);
}

TEST_F(StoreTest, RefusedTokenIsNotResentOnEveryCallEvenWithoutASyncTime) {
    // The very first refresh is refused: there is no sync time to call the state fresh.
    ASSERT_TRUE(manager->saveToken("refused"));
    gateway.reply("GET", "/v1/me", {401, ""});
    refresh();
    ASSERT_FALSE(store->state().lastSyncedAt);
    EXPECT_EQ(count("/v1/me"), 1u);
    refreshIfStale();
    refreshIfStale();
    EXPECT_EQ(count("/v1/me"), 1u);
    // Once the refusal is as old as the limit the same token is tried once more...
    fake.advance(300s);
    refreshIfStale();
    EXPECT_EQ(count("/v1/me"), 2u);
    refreshIfStale();
    EXPECT_EQ(count("/v1/me"), 2u);
    // ...and an explicit refresh always asks.
    refresh();
    EXPECT_EQ(count("/v1/me"), 3u);
}

TEST_F(StoreTest, RefreshIfStaleByAgeAndDisagreement) {
    ASSERT_TRUE(manager->saveToken("tok"));
    gateway.reply("GET", "/v1/me", {200, "{}"});
    refresh();
    fake.advance(299s);
    refreshIfStale();
    EXPECT_EQ(count("/v1/me"), 1u);
    fake.advance(1s);
    refreshIfStale();
    EXPECT_EQ(count("/v1/me"), 2u);
    ASSERT_TRUE(manager->clearLocalToken()); // signed in, but the file has no token
    refreshIfStale();
    EXPECT_FALSE(store->state().isSignedIn);
}

TEST_F(StoreTest, LateRefreshAfterSignOutIsDropped) {
    ASSERT_TRUE(manager->saveToken("tok"));
    std::promise<void> release;
    auto released = release.get_future().share();
    std::atomic<bool> arrived = false;
    gateway.handle("GET", "/v1/me", [&](const GatewayFake::Recorded&) {
        arrived = true;
        released.wait();
        return GatewayFake::Reply(200, "{}");
    });
    bool refreshed = false, signedOut = false;
    store->refresh([&] { refreshed = true; });
    ASSERT_TRUE(main.runUntil([&] { return arrived.load(); }));
    store->signOut([&] { signedOut = true; });
    ASSERT_TRUE(main.runUntil([&] { return signedOut; }));
    release.set_value();
    ASSERT_TRUE(main.runUntil([&] { return refreshed; }));
    const auto s = store->state();
    EXPECT_FALSE(s.isSignedIn);
    EXPECT_FALSE(s.profile);
    EXPECT_FALSE(s.isRefreshing);
    EXPECT_FALSE(manager->savedToken());
}

TEST_F(StoreTest, APasteDuringARefreshWithTheOldTokenAnswersFromItsOwnCheck) {
    // The old token's refresh is held until the paste is saved, then refused. Row by row: the
    // old token is refused (it must not sign the pasted token out), or accepted (its profile
    // must not stand for the pasted token's).
    for (const int oldStatus : {401, 200}) {
        SCOPED_TRACE(oldStatus);
        ASSERT_TRUE(manager->saveToken("old"));
        std::promise<void> release;
        auto released = release.get_future().share();
        auto arrived = std::make_shared<std::atomic<bool>>(false);
        gateway.handle("GET", "/v1/me", [released, arrived, oldStatus](const GatewayFake::Recorded& request) {
            if (request.header("Authorization") == "Bearer old") {
                *arrived = true;
                released.wait_for(10s);
                return GatewayFake::Reply(oldStatus, oldStatus == 401 ? R"({"error":"expired"})"
                                                                      : R"({"email":"old@b.c"})");
            }
            return GatewayFake::Reply(200, R"({"email":"new@b.c"})");
        });
        bool refreshed = false, pasted = false, result = false;
        store->refresh([&] { refreshed = true; });
        ASSERT_TRUE(main.runUntil([&] { return arrived->load(); }, 10s));
        store->saveManualToken("new", [&](bool ok) { result = ok; pasted = true; });
        EXPECT_FALSE(pasted) << "the paste answered before its own check";
        ASSERT_TRUE(main.runUntil([&] { return manager->savedToken() == "new"; }, 10s));
        release.set_value();
        ASSERT_TRUE(main.runUntil([&] { return refreshed && pasted; }, 10s));
        EXPECT_TRUE(result);
        const auto s = store->state();
        EXPECT_TRUE(s.isSignedIn);
        EXPECT_FALSE(s.lastError);
        ASSERT_TRUE(s.profile);
        EXPECT_EQ(s.profile->email, "new@b.c");
        EXPECT_EQ(manager->savedToken(), "new");
        ASSERT_TRUE(main.runUntil([&] { return !store->state().isRefreshing; }, 10s));
    }
}

TEST_F(StoreTest, APasteWhileAnotherProgramHoldsTheAccountFileSaysSo) {
    const fs::path folder = manager->primaryAccountFile().parent_path();
    fs::create_directories(folder);
    const int holder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    bool result = true, done = false;
    store->saveManualToken("pasted", [&](bool ok) { result = ok; done = true; });
    EXPECT_TRUE(main.runUntil([&] { return done; }, 20s));
    ::close(holder);
    EXPECT_FALSE(result);
    EXPECT_EQ(store->state().lastError, ZelkCreditsAccountManager::accountFileBusyText());
    EXPECT_FALSE(manager->savedToken());
}

TEST_F(StoreTest, HealthFollowsBalanceBudgetsAndWarnings) {
    ASSERT_TRUE(manager->saveToken("tok"));
    const std::pair<const char*, Health> cases[] = {
        {R"({"available_micros":0})", Health::critical},
        {R"({"available_micros":1})", Health::healthy},
        {R"({"available_micros":1,"low_balance":true})", Health::warning},
        {R"({"available_micros":9,"current_app_budget":{"app":"x","daily_ratio":0.8}})", Health::warning},
        {R"({"available_micros":9,"current_app_budget":{"app":"x","daily_ratio":0.79}})", Health::healthy},
        {R"({"available_micros":9,"current_app_budget":{"app":"x","exceeded":true}})", Health::critical},
        {R"({"available_micros":9,"budget_warnings":[{"kind":"k","severity":"Critical","message":"m"}]})", Health::critical},
        {R"({"available_micros":9,"budget_warnings":[{"kind":"k","severity":"info","message":"m"}]})", Health::warning},
    };
    for (const auto& [profile, health] : cases) {
        gateway.reply("GET", "/v1/me", {200, profile});
        refresh();
        EXPECT_EQ(store->healthStatus(), health) << profile;
    }
    const std::string name = ZelkCreditsAccountManager::resolvedAppName();
    std::string upper = name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    gateway.reply("GET", "/v1/me", {200, R"({"app_budgets":[{"app":"other"},{"app":")" + upper + R"(","near_limit":true}]})"});
    refresh();
    ASSERT_TRUE(store->currentAppBudget());
    EXPECT_TRUE(store->currentAppBudget()->nearLimit);
    EXPECT_EQ(store->currentAppName(), name);
}

TEST_F(StoreTest, BudgetSaveUsesTheAppNameAndRefusesASecondAtOnce) {
    ASSERT_TRUE(manager->saveToken("tok"));
    gateway.reply("GET", "/v1/me", {200, "{}"});
    gateway.reply("PUT", "/v1/app-budgets", {200, "{}"});
    bool first = false, second = true, firstDone = false;
    store->saveAppBudget("  ", 5, std::nullopt, std::nullopt, [&](bool ok) { first = ok; firstDone = true; });
    store->saveAppBudget("b", 5, std::nullopt, std::nullopt, [&](bool ok) { second = ok; });
    EXPECT_FALSE(second);
    ASSERT_TRUE(main.runUntil([&] { return firstDone; }));
    EXPECT_TRUE(first);
    EXPECT_FALSE(store->state().isSavingBudget);
    EXPECT_EQ(count("/v1/app-budgets"), 1u);
    const auto put = gateway.requests();
    for (const auto& r : put) {
        if (r.method == "PUT") {
            EXPECT_EQ(json::parse(r.body).value()["app"], ZelkCreditsAccountManager::resolvedAppName());
        }
    }
    gateway.reply("DELETE", "/v1/app-budgets/x", {403, "no"});
    bool deleted = true, deleteDone = false;
    store->deleteAppBudget("x", [&](bool ok) { deleted = ok; deleteDone = true; });
    ASSERT_TRUE(main.runUntil([&] { return deleteDone; }));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(store->state().lastError, "HTTP 403: no");
}

TEST_F(StoreTest, PastedTokenAndLiveBalance) {
    bool result = true, done = false;
    store->saveManualToken(" \n", [&](bool ok) { result = ok; done = true; });
    EXPECT_FALSE(result);
    EXPECT_EQ(store->state().lastError, "Please paste a valid Halvero token.");
    gateway.reply("GET", "/v1/me", {200, "{}"});
    done = false;
    store->saveManualToken("  pasted\n", [&](bool ok) { result = ok; done = true; });
    ASSERT_TRUE(main.runUntil([&] { return done; }));
    EXPECT_TRUE(result);
    EXPECT_EQ(manager->savedToken(), "pasted");

    ZelkCreditsAccountStore fresh(manager, fake.clock());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    fresh.applyLiveBillingBalance(nan, nan);
    EXPECT_FALSE(fresh.state().profile);
    fresh.applyLiveBillingBalance(std::nullopt, 1999.5);
    EXPECT_EQ(fresh.state().profile->availableMicros, 1'999'500);
    EXPECT_TRUE(fresh.state().profile->lowBalance);
    ZelkCreditsAccountStore other(manager, fake.clock());
    other.applyLiveBillingBalance(2.5, std::nullopt);
    const auto s = other.state();
    EXPECT_TRUE(s.isSignedIn);
    EXPECT_EQ(s.profile->availableMicros, 2'500'000);
    EXPECT_EQ(s.profile->creditUnitMicros, 1000);
    EXPECT_FALSE(s.profile->lowBalance);
    EXPECT_TRUE(s.lastSyncedAt);
}

TEST_F(StoreTest, PastedTokenThatCannotBeSentOrKeptIsRefused) {
    gateway.reply("GET", "/v1/me", {200, R"({"email":"a@b.c"})"});
    ASSERT_TRUE(manager->saveToken("good"));
    refresh();
    ASSERT_TRUE(store->state().isSignedIn);
    // The text says the token cannot be sent, not that the user should sign in: they are.
    const std::string notSendable = ZelkCreditsAccountManager::tokenNotSendableText();
    EXPECT_NE(notSendable, ZelkCreditsError::of(ZelkCreditsError::Kind::notSignedIn).errorDescription());
    struct Case {
        std::string token;
        bool accepted;
    };
    const Case cases[] = {{"bad\x01token", false}, {"two\r\nlines", false}, {" other-good\n", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.token);
        bool result = !c.accepted, done = false;
        store->saveManualToken(c.token, [&](bool ok) { result = ok; done = true; });
        ASSERT_TRUE(main.runUntil([&] { return done; }));
        EXPECT_EQ(result, c.accepted);
        EXPECT_EQ(manager->savedToken(), c.accepted ? "other-good" : "good");
        EXPECT_EQ(store->state().lastError, c.accepted ? std::nullopt : std::optional<std::string>(notSendable));
    }

    // A file that cannot be written: the paste fails visibly, whatever the old profile says.
    const fs::path file = manager->primaryAccountFile();
    std::ofstream(home.path() / "big") << std::string(2u << 20, 'x');
    fs::remove(file);
    fs::create_symlink(home.path() / "big", file);
    bool result = true, done = false;
    store->saveManualToken("newer", [&](bool ok) { result = ok; done = true; });
    ASSERT_TRUE(main.runUntil([&] { return done; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(store->state().lastError, ZelkCreditsAccountManager::tokenNotSavedText());
}

TEST_F(StoreTest, PortalPagesOpenOnlyWhereAllowed) {
    store->openTopUpPage(ZelkLanguage(ZelkLanguage::tr));
    store->openBudgetsPage(ZelkLanguage(ZelkLanguage::en));
    {
        testing::ScopedEnv mas("ZELK_DISTRIBUTION_CHANNEL", "mas");
        store->openBudgetsPage(ZelkLanguage(ZelkLanguage::en));
    }
    // A portal address from the gateway that is not encrypted is never opened.
    ASSERT_TRUE(manager->saveToken("tok"));
    gateway.reply("GET", "/v1/me", {200, R"({"portal_url":"http://portal.example"})"});
    refresh();
    store->openTopUpPage(ZelkLanguage(ZelkLanguage::en));
    std::lock_guard lock(openedMutex);
    EXPECT_EQ(opened, (std::vector<std::string>{std::string(ZelkCreditsAccountManager::defaultPortalURL) + "/kredi",
                                                std::string(ZelkCreditsAccountManager::defaultPortalURL) + "/en/usage"}));
}

TEST_F(StoreTest, DeviceScheduleWithInjectedClock) {
    gateway.reply("POST", "/v1/device/code", {200, deviceStart("not a url", gateway.base() + "/device", 30, 1)});
    gateway.reply("POST", "/v1/device/token", {400, R"({"error":"authorization_pending"})"});
    store->startDeviceSignIn();
    ASSERT_TRUE(main.runUntil([&] { return idle(); }, 10s));
    const auto sleeps = fake.sleeps();
    EXPECT_EQ(sleeps, std::vector<std::int64_t>(20, 3)); // every 3 s for the 60 s minimum
    EXPECT_EQ(store->state().lastError, "Device approval code expired.");
    EXPECT_FALSE(store->state().pendingDeviceSignIn);
    std::lock_guard lock(openedMutex);
    EXPECT_EQ(opened, std::vector<std::string>{gateway.base() + "/device"});
}

TEST_F(StoreTest, DeviceSlowDownGrowsTheIntervalUpToTwenty) {
    gateway.reply("POST", "/v1/device/code", {200, deviceStart("https://x.test/c", "https://x.test", 600, 12)});
    std::atomic<int> polls = 0;
    gateway.handle("POST", "/v1/device/token", [&](const GatewayFake::Recorded&) {
        const int n = ++polls;
        if (n <= 4) {
            return GatewayFake::Reply(400, R"({"error":"slow_down"})");
        }
        return GatewayFake::Reply(403, R"({"error":"access_denied"})");
    });
    store->startDeviceSignIn();
    ASSERT_TRUE(main.runUntil([&] { return idle(); }, 10s));
    EXPECT_EQ(fake.sleeps(), (std::vector<std::int64_t>{12, 15, 18, 20, 20}));
    EXPECT_EQ(store->state().lastError, "Device connection was denied.");
}

TEST_F(StoreTest, DeviceNumbersFromTheGatewayAreClampedBeforeUse) {
    struct Case {
        std::int64_t expires, interval;
        std::vector<std::int64_t> sleeps;
    };
    const Case cases[] = {
        {10'000'000'000, 10'000'000'000, {60, 60, 60}}, // would wrap a duration
        {600, 5, {5, 5, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.interval);
        store = std::make_unique<ZelkCreditsAccountStore>(manager, fake.clock());
        fake.sleptSeconds.clear();
        gateway.reply("POST", "/v1/device/code", {200, deviceStart("https://x.test/c", "https://x.test", c.expires, c.interval)});
        std::atomic<int> polls = 0;
        gateway.handle("POST", "/v1/device/token", [&](const GatewayFake::Recorded&) {
            return ++polls < 3 ? GatewayFake::Reply(400, R"({"error":"authorization_pending"})")
                               : GatewayFake::Reply(403, R"({"error":"access_denied"})");
        });
        store->startDeviceSignIn();
        ASSERT_TRUE(main.runUntil([&] { return idle(); }, 10s));
        EXPECT_EQ(fake.sleeps(), c.sleeps);
        // Neither ended at once as expired: the gateway's answer decided.
        EXPECT_EQ(store->state().lastError, "Device connection was denied.");
    }
}

TEST_F(StoreTest, SignOutWhileTheBrowserCodeIsRedeemedStaysSignedOut) {
    for (const bool signOutMidway : {true, false}) {
        SCOPED_TRACE(signOutMidway);
        store = std::make_unique<ZelkCreditsAccountStore>(manager, fake.clock());
        std::promise<void> release;
        auto released = release.get_future().share();
        auto arrived = std::make_shared<std::atomic<bool>>(false);
        gateway.handle("POST", "/v1/connect/token", [released, arrived](const GatewayFake::Recorded&) {
            *arrived = true;
            released.wait_for(10s);
            return GatewayFake::Reply(200, R"({"access_token":"late-token"})");
        });
        gateway.reply("GET", "/v1/me", {200, R"({"email":"a@b.c"})"});
        std::future<std::string> browser;
        manager->setBrowserOpener([&](const std::string& url) {
            // A browser that comes back with the portal's approval at once.
            const std::string redirect = queryItem(url, "redirect_uri");
            const std::string state = queryItem(url, "state");
            browser = std::async(std::launch::async, [redirect, state] {
                httplib::Client client(redirect);
                client.set_read_timeout(20, 0);
                const auto answer = client.Get("/?code=c0de&state=" + state);
                return answer ? answer->body : std::string();
            });
            return true;
        });
        const auto mesBefore = count("/v1/me");
        store->startOneClickSignIn();
        ASSERT_TRUE(main.runUntil([&] { return arrived->load(); }, 10s));
        bool signedOut = !signOutMidway;
        if (signOutMidway) {
            store->signOut([&] { signedOut = true; });
            ASSERT_TRUE(main.runUntil([&] { return signedOut && idle(); }, 10s));
        }
        release.set_value();
        if (signOutMidway) {
            main.runUntil([] { return false; }, 300ms);
            EXPECT_FALSE(manager->savedToken());
            EXPECT_FALSE(store->state().isSignedIn);
            EXPECT_EQ(count("/v1/me"), mesBefore);
        } else {
            ASSERT_TRUE(main.runUntil([&] { return store->state().isSignedIn; }, 10s));
            EXPECT_EQ(manager->savedToken(), "late-token");
        }
        EXPECT_FALSE(store->state().lastError);
        // The tab says what happened: signed out, not a code that expired.
        const std::string page = browser.get();
        EXPECT_EQ(page.find("Connection code expired or invalid"), std::string::npos);
        EXPECT_NE(page.find(signOutMidway ? "Sign-in cancelled" : "Connected"), std::string::npos);
        store.reset();
        manager->clearLocalToken();
    }
}

TEST_F(StoreTest, ASignOutBetweenTheGatewaysAnswerAndTheTokensWriteWritesNothing) {
    // The account folder's lock is held (as by a sibling) when the gateway answers, so the write
    // waits; the sign-out lands then.
    const fs::path folder = manager->primaryAccountFile().parent_path();
    fs::create_directories(folder);
    const int holder = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    auto answered = std::make_shared<std::atomic<bool>>(false);
    gateway.handle("POST", "/v1/connect/token", [answered](const GatewayFake::Recorded&) {
        *answered = true;
        return GatewayFake::Reply(200, R"({"access_token":"late-token"})");
    });
    gateway.reply("GET", "/v1/me", {200, R"({"email":"a@b.c"})"});
    std::future<void> browser;
    manager->setBrowserOpener([&](const std::string& url) {
        const std::string redirect = queryItem(url, "redirect_uri");
        const std::string state = queryItem(url, "state");
        browser = std::async(std::launch::async, [redirect, state] {
            httplib::Client client(redirect);
            client.set_read_timeout(20, 0);
            (void)client.Get("/?code=c0de&state=" + state);
        });
        return true;
    });
    store->startOneClickSignIn();
    ASSERT_TRUE(main.runUntil([&] { return answered->load(); }, 10s));
    main.runUntil([] { return false; }, 200ms); // the answer reaches the waiting write
    bool signedOut = false;
    store->signOut([&] { signedOut = true; });
    ::flock(holder, LOCK_UN);
    ::close(holder);
    ASSERT_TRUE(main.runUntil([&] { return signedOut && idle(); }, 20s));
    browser.wait();
    EXPECT_FALSE(fs::exists(manager->primaryAccountFile())) << "the late token was written";
    EXPECT_FALSE(store->state().isSignedIn);
    EXPECT_FALSE(store->state().lastError);
}

TEST_F(StoreTest, ABrowserSignInWhoseTokenCannotBeWrittenFailsVisibly) {
    gateway.reply("POST", "/v1/connect/token", {200, R"({"access_token":"unkept"})"});
    gateway.reply("GET", "/v1/me", {200, R"({"email":"a@b.c"})"});
    const fs::path file = manager->primaryAccountFile();
    fs::create_directories(file.parent_path());
    std::ofstream(home.path() / "big") << std::string(2u << 20, 'x');
    fs::create_symlink(home.path() / "big", file);
    std::future<std::string> browser;
    manager->setBrowserOpener([&](const std::string& url) {
        const std::string redirect = queryItem(url, "redirect_uri");
        const std::string state = queryItem(url, "state");
        browser = std::async(std::launch::async, [redirect, state] {
            httplib::Client client(redirect);
            client.set_read_timeout(20, 0);
            const auto answer = client.Get("/?code=c0de&state=" + state);
            return answer ? answer->body : std::string();
        });
        return true;
    });
    store->startOneClickSignIn();
    ASSERT_TRUE(main.runUntil([&] { return store->state().lastError.has_value() && idle(); }, 20s));
    EXPECT_EQ(store->state().lastError, ZelkCreditsAccountManager::tokenNotSavedText());
    EXPECT_FALSE(store->state().isSignedIn);
    const std::string page = browser.get();
    EXPECT_NE(page.find("Connection not saved"), std::string::npos);
    EXPECT_EQ(page.find("Connected"), std::string::npos);
}

TEST_F(StoreTest, DeviceSignInRealRunSignsIn) {
    store.reset();
    store = std::make_unique<ZelkCreditsAccountStore>(manager); // the real clock
    gateway.reply("POST", "/v1/device/code", {200, deviceStart("javascript:x", "file:///etc", 60, 0)});
    std::atomic<int> polls = 0;
    gateway.handle("POST", "/v1/device/token", [&](const GatewayFake::Recorded&) {
        return ++polls < 2 ? GatewayFake::Reply(400, R"({"error":"authorization_pending"})")
                           : GatewayFake::Reply(200, R"({"access_token":"device-token"})");
    });
    gateway.reply("GET", "/v1/me", {200, R"({"available_micros":5})"});
    store->startDeviceSignIn();
    ASSERT_TRUE(main.runUntil([&] { return store->state().pendingDeviceSignIn.has_value(); }));
    EXPECT_EQ(store->state().pendingDeviceSignIn->userCode, "ABCD");
    ASSERT_TRUE(main.runUntil([&] { return store->state().isSignedIn; }, 20s));
    EXPECT_EQ(manager->savedToken(), "device-token");
    EXPECT_FALSE(store->state().lastError);
    std::lock_guard lock(openedMutex);
    EXPECT_TRUE(opened.empty()); // neither address the gateway named was safe to open
}

TEST_F(StoreTest, BrowserSignInIsCancelledOrReplacedWithoutError) {
    store->startOneClickSignIn();
    ASSERT_TRUE(main.runUntil([&] { return store->state().pendingConnectURL.has_value(); }));
    EXPECT_TRUE(store->state().pendingConnectURL->starts_with(std::string(ZelkCreditsAccountManager::defaultPortalURL) +
                                                              "/baglan?redirect_uri=http://127.0.0.1:"));
    // A device sign-in replaces it; the browser one ends without touching the new state.
    gateway.reply("POST", "/v1/device/code", {200, deviceStart("https://x.test/c", "https://x.test", 600, 3)});
    // Slow polls keep the device sign-in far from its deadline while the test looks at it.
    gateway.handle("POST", "/v1/device/token", [](const GatewayFake::Recorded&) {
        std::this_thread::sleep_for(50ms);
        return GatewayFake::Reply(400, R"({"error":"authorization_pending"})");
    });
    store->startDeviceSignIn();
    ASSERT_TRUE(main.runUntil([&] { return store->state().pendingDeviceSignIn.has_value(); }));
    main.runPending();
    EXPECT_TRUE(store->state().isSigningIn);
    EXPECT_FALSE(store->state().lastError);
    store->cancelPendingSignIn();
    main.runUntil([] { return false; }, 200ms);
    const auto s = store->state();
    EXPECT_FALSE(s.isSigningIn || s.pendingConnectURL || s.pendingDeviceSignIn || s.lastError);
}

TEST_F(StoreTest, StoppingTheStoreEndsAWaitingRequest) {
    // The gateway's handler outlives this test body, so it holds its own copies.
    std::promise<void> release;
    auto released = release.get_future().share();
    auto arrived = std::make_shared<std::atomic<bool>>(false);
    gateway.reply("POST", "/v1/device/code", {200, deviceStart("https://x.test/c", "https://x.test", 600, 3)});
    gateway.handle("POST", "/v1/device/token", [released, arrived](const GatewayFake::Recorded&) {
        *arrived = true;
        released.wait_for(30s);
        return GatewayFake::Reply(400, R"({"error":"authorization_pending"})");
    });
    store->startDeviceSignIn();
    ASSERT_TRUE(main.runUntil([&] { return arrived->load(); }));
    const auto began = std::chrono::steady_clock::now();
    store.reset(); // joins its threads: the poll must not run to its 15 s limit
    EXPECT_LT(std::chrono::steady_clock::now() - began, 5s);
    release.set_value();
}

} // namespace
} // namespace zelk
