// The settings page's exchange-rate tiles.
#include <clocale>
#include <string>

#include <gtest/gtest.h>

#include "ZelkoraApp/ViewModels/Studio/SettingsRules.hpp"

namespace zelkora {
namespace {

TEST(SettingsRulesTests, BuiltInRatesGiveSevenTilesInTheStoresOrderWithoutTheDollar) {
    const auto tiles = SettingsRules::rateTiles(CurrencyRateStore::fallbackRatesPerUSD());
    std::vector<std::string> codes;
    for (const auto& tile : tiles) {
        codes.push_back(tile.code);
    }
    EXPECT_EQ(codes, (std::vector<std::string>{"EUR", "GBP", "TRY", "CHF", "JPY", "CAD", "AUD"}));
    EXPECT_EQ(tiles[4].rateText, "152.00 JPY");
}

TEST(SettingsRulesTests, ACodeMissingFromTheTableGetsNoTile) {
    const auto tiles = SettingsRules::rateTiles({{"USD", 1}, {"GBP", 0.7891}, {"XXX", 3}});
    ASSERT_EQ(tiles.size(), 1U);
    EXPECT_EQ(tiles[0], (SettingsRules::RateTile{"GBP", "0.79 GBP"}));
}

TEST(SettingsRulesTests, RatesKeepAPointUnderAGermanLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE locale is needed";
    EXPECT_EQ(SettingsRules::formatRate(34.125, "TRY"), "34.12 TRY");
    EXPECT_EQ(SettingsRules::formatRate(1234567.891, "JPY"), "1234567.89 JPY");
    EXPECT_EQ(SettingsRules::formatRate(0.005, "EUR"), "0.01 EUR");
    std::setlocale(LC_ALL, previous.c_str());
}

} // namespace
} // namespace zelkora
