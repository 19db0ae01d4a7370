#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"

namespace zelkora {

// The settings page's exchange-rate grid: one tile per supported currency other than the dollar,
// in the store's order, for the codes the table holds.
namespace SettingsRules {

struct RateTile {
    std::string code;
    // "152.00 JPY": two decimals and a point in every locale, a blank, the code.
    std::string rateText;

    friend bool operator==(const RateTile&, const RateTile&) = default;
};

std::string formatRate(double ratePerUSD, std::string_view code);
std::vector<RateTile> rateTiles(const CurrencyRateStore::Rates& ratesPerUSD);

} // namespace SettingsRules

} // namespace zelkora
