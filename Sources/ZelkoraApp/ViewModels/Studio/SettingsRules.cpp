#include "ZelkoraApp/ViewModels/Studio/SettingsRules.hpp"

#include <fmt/format.h>

namespace zelkora::SettingsRules {

std::string formatRate(double ratePerUSD, std::string_view code) {
    // fmt without a locale argument: Qt sets the process locale, which must not turn the point
    // into a comma.
    return fmt::format("{:.2f} {}", ratePerUSD, code);
}

std::vector<RateTile> rateTiles(const CurrencyRateStore::Rates& ratesPerUSD) {
    std::vector<RateTile> tiles;
    for (const std::string_view code : CurrencyRateStore::supportedCodes()) {
        if (code == "USD") {
            continue;
        }
        const auto rate = ratesPerUSD.find(std::string(code));
        if (rate == ratesPerUSD.end()) {
            continue;
        }
        tiles.push_back({std::string(code), formatRate(rate->second, code)});
    }
    return tiles;
}

} // namespace zelkora::SettingsRules
