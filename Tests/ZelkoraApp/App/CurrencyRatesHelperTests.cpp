// The exchange-rate refresh through the app's own child: the built program, started as the
// helper, fetches from a loopback service and the app applies what it printed, or nothing.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Process/ZelkProcessCancellation.hpp"
#include "ZelkoraApp/App/CurrencyRatesHelper.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "Support/TestPaths.hpp"

namespace zelkora {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path program = ZELK_BINARY_DIR "/bin/Zelkora";

// An exchange-rate service on 127.0.0.1 at a port the system picks; it answers what `handler`
// says and can hold its replies until released.
class FxService {
  public:
    using Handler = std::function<void(httplib::Response&)>;

    explicit FxService(Handler handler) {
        server_.set_tcp_nodelay(true);
        server_.Get("/latest", [this, handler](const httplib::Request&, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++requests_;
            released_.wait(lock, [this] { return !holding_; });
            lock.unlock();
            handler(response);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~FxService() {
        release();
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
        server_.stop();
        thread_.join();
    }

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    void hold() {
        std::lock_guard lock(mutex_);
        holding_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            holding_ = false;
        }
        released_.notify_all();
    }
    int requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

  private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool holding_ = false;
    int requests_ = 0;
};

FxService::Handler replying(int status, std::string body) {
    return [status, body](httplib::Response& response) {
        response.status = status;
        response.set_content(body, "application/json");
    };
}

constexpr const char* liveReply =
    R"({"amount":1.0,"base":"USD","date":"2026-12-24","rates":{"EUR":0.9125,"TRY":35.0625,"JPY":151.75}})";

TEST(CurrencyRatesHelper, TheChildFetchesAndTheAppAppliesExactlyWhatTheServiceSaid) {
    zelk::testing::TempHome home;
    FxService service(replying(200, liveReply));
    zelk::testing::ScopedEnv address("HALVERO_FX_BASE_URL", service.baseURL());
    CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());

    ASSERT_TRUE(CurrencyRatesHelper::fetchInto(store, program, 5.0));
    EXPECT_EQ(service.requests(), 1);
    EXPECT_TRUE(store.isLive());
    ASSERT_TRUE(store.lastUpdatedAt().has_value());
    EXPECT_LT(std::chrono::system_clock::now() - *store.lastUpdatedAt(), 30s);
    // The same table as a refresh in this process makes from the same reply.
    CurrencyRateStore inProcess(CurrencyRateStore::fallbackRatesPerUSD());
    ASSERT_TRUE(inProcess.refreshLiveRatesNow(service.baseURL(), 5.0));
    EXPECT_EQ(store.currentRates(), inProcess.currentRates());
    EXPECT_EQ(store.currentRates().at("TRY"), 35.0625);
    EXPECT_EQ(store.currentRates().at("GBP"), CurrencyRateStore::fallbackRatesPerUSD().at("GBP"));
}

TEST(CurrencyRatesHelper, EveryFailureLeavesTheStoreAsItWas) {
    struct Case {
        const char* name;
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"server error", 500, liveReply},
        {"not a reply", 200, "<html>rates</html>"},
        {"no rates", 200, R"({"base":"USD","date":"2026-12-24","rates":{}})"},
        {"a rate that is text", 200, R"({"base":"USD","date":"2026-12-24","rates":{"EUR":"0.9"}})"},
    };
    zelk::testing::TempHome home;
    for (const auto& c : cases) {
        FxService service(replying(c.status, c.body));
        zelk::testing::ScopedEnv address("HALVERO_FX_BASE_URL", service.baseURL());
        CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
        EXPECT_FALSE(CurrencyRatesHelper::fetchInto(store, program, 5.0)) << c.name;
        EXPECT_EQ(service.requests(), 1) << c.name;
        EXPECT_FALSE(store.isLive()) << c.name;
        EXPECT_FALSE(store.lastUpdatedAt().has_value()) << c.name;
        EXPECT_EQ(store.currentRates(), CurrencyRateStore::fallbackRatesPerUSD()) << c.name;
    }
    // Plain http elsewhere than on loopback is never asked.
    zelk::testing::ScopedEnv address("HALVERO_FX_BASE_URL", "http://fx.example.org");
    CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
    EXPECT_FALSE(CurrencyRatesHelper::fetchInto(store, program, 5.0));
    EXPECT_FALSE(store.isLive());
}

TEST(CurrencyRatesHelper, AChildThatIsNotTheHelperOrNotThereChangesNothing) {
    zelk::testing::TempHome home;
    CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
    // Exits 0 but prints its argument, not a reply.
    EXPECT_FALSE(CurrencyRatesHelper::fetchInto(store, "/bin/echo", 5.0));
    EXPECT_FALSE(CurrencyRatesHelper::fetchInto(store, home.path() / "no-such-program", 5.0));
    EXPECT_FALSE(store.isLive());
    EXPECT_EQ(store.currentRates(), CurrencyRateStore::fallbackRatesPerUSD());
}

TEST(CurrencyRatesHelper, TheHelperRunsOnlyWithAWholePositiveTimeLimit) {
    zelk::testing::TempHome home;
    FxService service(replying(200, liveReply));
    zelk::testing::ScopedEnv address("HALVERO_FX_BASE_URL", service.baseURL());
    struct Case {
        std::vector<std::string> arguments;
        int status;
    };
    const Case cases[] = {
        {{"--fetch-currency-rates", "5000"}, 0}, {{"--fetch-currency-rates"}, 2},
        {{"--fetch-currency-rates", "0"}, 2},    {{"--fetch-currency-rates", "-5"}, 2},
        {{"--fetch-currency-rates", "1.5"}, 2},  {{"--fetch-currency-rates", "5000", "x"}, 2},
    };
    for (const auto& c : cases) {
        std::vector<char*> argv{const_cast<char*>("Zelkora")};
        for (const auto& argument : c.arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        EXPECT_TRUE(CurrencyRatesHelper::isHelperRun(static_cast<int>(argv.size()), argv.data()));
        EXPECT_EQ(CurrencyRatesHelper::run(static_cast<int>(argv.size()), argv.data()), c.status)
            << c.arguments.size() << " arguments, " << c.arguments.back();
    }
    EXPECT_EQ(service.requests(), 1);
    char* plain[] = {const_cast<char*>("Zelkora"), const_cast<char*>("--fetch")};
    EXPECT_FALSE(CurrencyRatesHelper::isHelperRun(2, plain));
    EXPECT_FALSE(CurrencyRatesHelper::isHelperRun(1, plain));
}

TEST(CurrencyRatesHelper, ASlowServiceEndsTheChildAtItsTimeLimitOrAtCancellation) {
    zelk::testing::TempHome home;
    FxService service(replying(200, liveReply));
    service.hold();
    zelk::testing::ScopedEnv address("HALVERO_FX_BASE_URL", service.baseURL());
    CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());

    // The request's own limit ends the child, which reports the failure.
    auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(CurrencyRatesHelper::fetchInto(store, program, 0.3));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);

    // Quitting the app cancels a child that still waits.
    auto cancellation = std::make_shared<zelk::ZelkProcessCancellation>();
    std::atomic<bool> result{true};
    started = std::chrono::steady_clock::now();
    std::thread refresh([&] { result = CurrencyRatesHelper::fetchInto(store, program, 30.0, cancellation); });
    while (service.requests() < 2 && std::chrono::steady_clock::now() - started < 10s) {
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(service.requests(), 2);
    cancellation->cancel();
    refresh.join();
    EXPECT_FALSE(result);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_FALSE(store.isLive());
}

} // namespace
} // namespace zelkora
