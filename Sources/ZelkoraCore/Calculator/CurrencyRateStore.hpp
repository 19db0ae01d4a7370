#pragma once

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Base/OwnedTask.hpp"

namespace zelkora {

// The exchange-rate service's reply; every member is required.
struct FrankfurterResponse {
    std::string base;
    std::string date;
    std::map<std::string, double> rates;

    // Strict: a missing member, a wrong type or a rate that is not a number fails the whole reply.
    static std::optional<FrankfurterResponse> decode(std::string_view body);

    friend bool operator==(const FrankfurterResponse&, const FrankfurterResponse&) = default;
};

struct CurrencyConversion {
    double value = 0;
    bool isLive = false;

    friend bool operator==(const CurrencyConversion&, const CurrencyConversion&) = default;
};

// Exchange rates against the US dollar, seeded with a built-in table and optionally refreshed from
// the exchange-rate service. Safe to use from several threads; a conversion never sees a
// half-applied refresh.
class CurrencyRateStore {
  public:
    using Rates = std::map<std::string, double>;

    static const std::array<std::string_view, 8>& supportedCodes();
    static const Rates& fallbackRatesPerUSD();

    // The service address: HALVERO_FX_BASE_URL, then the user-defaults key "com.halvero.fxBaseURL",
    // then the public default. Blank settings count as absent.
    static std::string resolvedBaseURL();
    // The latest-rates request for a base address; nothing unless it is https, or http on a
    // loopback host.
    static std::optional<std::string> latestRatesURL(std::string_view baseURL);

    explicit CurrencyRateStore(Rates initialRatesPerUSD);
    CurrencyRateStore(const CurrencyRateStore&) = delete;
    CurrencyRateStore& operator=(const CurrencyRateStore&) = delete;

    bool isLive() const;
    std::optional<zelk::Date> lastUpdatedAt() const;
    Rates currentRates() const;

    // `from` and `to` in any case; nothing for an unknown code or a source rate that is not positive.
    std::optional<CurrencyConversion> convert(double amount, std::string_view from,
                                              std::string_view to) const;

    // Starts again from the built-in table and lays the given positive rates over it.
    void updateRates(const Rates& rates, bool isLive, zelk::Date updatedAt);

    // Fetches the latest rates on the task's thread; true when new rates were applied. Never
    // throws; every failure leaves the store as it was. The store must outlive the task.
    zelk::platform::OwnedTask<bool> refreshLiveRates(double timeout = 5.0);
    // The same, from an explicit base address, run on the calling thread.
    bool refreshLiveRatesNow(const std::string& baseURL, double timeout);

  private:
    mutable std::mutex lock_;
    Rates ratesPerUSD_;
    bool live_ = false;
    std::optional<zelk::Date> updatedAt_;
};

} // namespace zelkora
