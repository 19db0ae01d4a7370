#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"

namespace zelkora {
namespace {

constexpr const char* goodReply = R"({"amount":1.0,"base":"USD","date":"2025-01-10",)"
                                  R"("rates":{"EUR":0.5,"GBP":0.25,"TRY":0,"CHF":-1,"USD":3,"xyz":2}})";

// An exchange-rate service on 127.0.0.1 at a port the system picks.
class FxServer {
  public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

    explicit FxServer(Handler handler) {
        server_.set_tcp_nodelay(true);
        server_.Get("/latest", [this, handler](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                lastTarget_ = request.target;
                ++requests_;
            }
            handler(request, response);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }

    ~FxServer() {
        while (!server_.is_running()) {
            std::this_thread::yield();
        }
        server_.stop();
        thread_.join();
    }

    std::string baseURL() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string lastTarget() const {
        std::lock_guard lock(mutex_);
        return lastTarget_;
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
    std::string lastTarget_;
    int requests_ = 0;
};

FxServer::Handler replying(int status, std::string body) {
    return [status, body](const httplib::Request&, httplib::Response& response) {
        response.status = status;
        response.set_content(body, "application/json");
    };
}

// Holds a request until the test opens it.
class Gate {
  public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(30), [this] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

void expectUntouched(const CurrencyRateStore& store) {
    EXPECT_FALSE(store.isLive());
    EXPECT_FALSE(store.lastUpdatedAt().has_value());
    EXPECT_EQ(store.currentRates(), CurrencyRateStore::fallbackRatesPerUSD());
}

TEST(CurrencyRateStore, GoodReplyMakesTheStoreLiveWithDeliveredRates) {
    FxServer server(replying(200, goodReply));
    auto store = std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD());
    const auto before = std::chrono::system_clock::now();
    ASSERT_TRUE(store->refreshLiveRatesNow(server.baseURL(), 5.0));
    EXPECT_EQ(server.lastTarget(), "/latest?from=USD&to=EUR,GBP,TRY,CHF,JPY,CAD,AUD");
    EXPECT_TRUE(store->isLive());
    ASSERT_TRUE(store->lastUpdatedAt().has_value());
    EXPECT_GE(*store->lastUpdatedAt(), before);

    const auto rates = store->currentRates();
    EXPECT_EQ(rates.at("EUR"), 0.5);
    EXPECT_EQ(rates.at("GBP"), 0.25);
    EXPECT_EQ(rates.at("TRY"), 34.5);  // zero: built-in rate kept
    EXPECT_EQ(rates.at("CHF"), 0.88);  // negative: built-in rate kept
    EXPECT_EQ(rates.at("JPY"), 152.0); // not delivered: built-in rate
    EXPECT_EQ(rates.at("USD"), 1.0);   // whatever the reply says
    EXPECT_EQ(rates.at("XYZ"), 2.0);   // new codes are added upper-cased

    const NaturalCalculatorEngine engine(store);
    const auto answer = engine.evaluate("100 usd to eur", std::chrono::system_clock::now(), "UTC");
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->formattedAnswer, "50.00 EUR");
    EXPECT_EQ(answer->detail, "100 USD → EUR · Live FX");
}

TEST(CurrencyRateStore, UnusableRepliesChangeNothing) {
    const std::vector<std::pair<int, std::string>> replies{
        {500, goodReply},
        {404, goodReply},
        {200, R"({"base":"USD","rates":{"EUR":0.5}})"},            // no "date"
        {200, R"({"base":"USD","date":"2025-01-10","rates":{}})"}, // empty rates
        {200, R"({"base":"USD","date":"2025-01-10"})"},            // no "rates"
        {200, R"({"base":"USD","date":20250110,"rates":{"EUR":0.5}})"},
        {200, R"({"base":"USD","date":"2025-01-10","rates":{"EUR":"0.5"}})"},
        {200, R"({"base":"USD","date":"2025-01-10","rates":[0.5]})"},
        {200, "not json"},
        {200, ""},
    };
    for (const auto& [status, body] : replies) {
        FxServer server(replying(status, body));
        CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
        EXPECT_FALSE(store.refreshLiveRatesNow(server.baseURL(), 5.0)) << status << " " << body;
        EXPECT_EQ(server.requests(), 1);
        expectUntouched(store);
    }
}

TEST(CurrencyRateStore, ServerThatNeverAnswersTimesOut) {
    Gate gate;
    // Answers well once released: a refresh that ignored its timeout would end up true.
    FxServer server([&gate](const httplib::Request&, httplib::Response& response) {
        gate.wait();
        response.set_content(goodReply, "application/json");
    });
    CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
    const bool refreshed = store.refreshLiveRatesNow(server.baseURL(), 0.3);
    gate.open();
    EXPECT_FALSE(refreshed);
    expectUntouched(store);
}

TEST(CurrencyRateStore, RefusedConnectionFails) {
    // A bound socket that never listens refuses every connection.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    socklen_t length = sizeof address;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port));

    CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
    EXPECT_FALSE(store.refreshLiveRatesNow(url, 5.0));
    ::close(fd);
    expectUntouched(store);
}

TEST(CurrencyRateStore, FailedRefreshKeepsALiveStoreLive) {
    CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
    {
        FxServer server(replying(200, goodReply));
        ASSERT_TRUE(store.refreshLiveRatesNow(server.baseURL(), 5.0));
    }
    const auto updated = store.lastUpdatedAt();
    FxServer failing(replying(500, "{}"));
    EXPECT_FALSE(store.refreshLiveRatesNow(failing.baseURL(), 5.0));
    EXPECT_TRUE(store.isLive());
    EXPECT_EQ(store.lastUpdatedAt(), updated);
    EXPECT_EQ(store.currentRates().at("EUR"), 0.5);
}

TEST(CurrencyRateStore, AsynchronousRefreshUsesTheConfiguredAddress) {
    zelk::testing::TempHome home;
    FxServer server(replying(200, goodReply));
    zelk::testing::ScopedEnv address("HALVERO_FX_BASE_URL", "  " + server.baseURL() + "/ \n");
    CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
    auto refreshed = store.refreshLiveRates(5.0);
    EXPECT_TRUE(refreshed.get());
    EXPECT_TRUE(store.isLive());
}

TEST(CurrencyRateStore, BaseAddressComesFromEnvironmentThenDefaultsThenBuiltIn) {
    zelk::testing::TempHome home;
    auto& defaults = zelk::platform::UserDefaults::standard();
    {
        zelk::testing::ScopedEnv unset("HALVERO_FX_BASE_URL", std::nullopt);
        defaults.remove("com.halvero.fxBaseURL");
        EXPECT_EQ(CurrencyRateStore::resolvedBaseURL(), "https://api.frankfurter.app");
        ASSERT_TRUE(defaults.set("com.halvero.fxBaseURL", " https://fx.example.org "));
        EXPECT_EQ(CurrencyRateStore::resolvedBaseURL(), "https://fx.example.org");
        ASSERT_TRUE(defaults.set("com.halvero.fxBaseURL", "   "));
        EXPECT_EQ(CurrencyRateStore::resolvedBaseURL(), "https://api.frankfurter.app");
        ASSERT_TRUE(defaults.set("com.halvero.fxBaseURL", "https://fx.example.org"));
    }
    {
        zelk::testing::ScopedEnv blank("HALVERO_FX_BASE_URL", " ");
        EXPECT_EQ(CurrencyRateStore::resolvedBaseURL(), "https://fx.example.org");
    }
    {
        zelk::testing::ScopedEnv set("HALVERO_FX_BASE_URL", "https://env.example.org");
        EXPECT_EQ(CurrencyRateStore::resolvedBaseURL(), "https://env.example.org");
    }
    defaults.remove("com.halvero.fxBaseURL");
}

TEST(CurrencyRateStore, OnlyHttpsOrLoopbackAddressesAreUsed) {
    const std::string path = "/latest?from=USD&to=EUR,GBP,TRY,CHF,JPY,CAD,AUD";
    EXPECT_EQ(CurrencyRateStore::latestRatesURL("https://api.frankfurter.app"),
              "https://api.frankfurter.app" + path);
    EXPECT_EQ(CurrencyRateStore::latestRatesURL("https://fx.example.org/v1/"),
              "https://fx.example.org/v1" + path);
    EXPECT_EQ(CurrencyRateStore::latestRatesURL("http://127.0.0.1:8080"), "http://127.0.0.1:8080" + path);
    EXPECT_EQ(CurrencyRateStore::latestRatesURL("http://localhost:9"), "http://localhost:9" + path);
    EXPECT_EQ(CurrencyRateStore::latestRatesURL("http://[::1]:9"), "http://[::1]:9" + path);
    for (const char* refused :
         {"http://api.frankfurter.app", "http://127.0.0.1.example.org", "ftp://127.0.0.1",
          "file:///etc/passwd", "", "   ", "not a url", "https://", "gopher://localhost"}) {
        EXPECT_FALSE(CurrencyRateStore::latestRatesURL(refused).has_value()) << refused;
    }
    CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
    EXPECT_FALSE(store.refreshLiveRatesNow("http://example.org", 1.0));
    EXPECT_FALSE(store.refreshLiveRatesNow("https://example.org", 0.0)); // no usable timeout
}

TEST(CurrencyRateStore, ConvertNeedsBothCodesAndAPositiveSourceRate) {
    CurrencyRateStore store({{"USD", 1.0}, {"EUR", 0.5}, {"ZZZ", 0.0}});
    EXPECT_EQ(store.convert(10, "usd", "Eur"), (CurrencyConversion{5.0, false}));
    EXPECT_EQ(store.convert(10, "eur", "usd"), (CurrencyConversion{20.0, false}));
    EXPECT_FALSE(store.convert(10, "zzz", "usd").has_value());
    EXPECT_FALSE(store.convert(10, "usd", "gbp").has_value());
    store.updateRates({{"eur", 0.25}}, false, std::chrono::system_clock::now());
    EXPECT_EQ(store.convert(1, "USD", "EUR"), (CurrencyConversion{0.25, false}));
    EXPECT_EQ(store.currentRates().at("GBP"), 0.79); // updates start again from the built-in table
    EXPECT_FALSE(store.currentRates().contains("ZZZ"));
}

TEST(FrankfurterResponse, DecodesStrictlyAndIgnoresOtherMembers) {
    const auto reply = FrankfurterResponse::decode(goodReply);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->base, "USD");
    EXPECT_EQ(reply->date, "2025-01-10");
    EXPECT_EQ(reply->rates.size(), 6u);
    EXPECT_FALSE(FrankfurterResponse::decode(R"({"base":null,"date":"x","rates":{}})").has_value());
    EXPECT_FALSE(FrankfurterResponse::decode(R"([1,2])").has_value());
}

} // namespace
} // namespace zelkora
