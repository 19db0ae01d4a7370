// The palette search and copy rules over the real engines, as the app and the CLI wire them.
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"
#include "ZelkoraCore/Search/PaletteInteractionLogic.hpp"
#include "ZelkoraCore/Search/PaletteSearchCoordinator.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"
#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"
#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"

namespace zelkora {
namespace {

TEST(SearchWithEngines, CalculatorSuiteCommandsAndSnippetsComeTogether) {
    const zelk::testing::TempHome home;
    const NaturalCalculatorEngine calculator(
        std::make_shared<const CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD()));
    const SuiteCommandCatalogSource suite;
    const std::vector<IndexedApplication> apps{
        IndexedApplication("ZelkVito", "com.halvero.zelkvito", "/apps/ZelkVito.app", "1.0", true)};
    LaunchPersistedState state = LaunchStore::defaultState();
    state.config.language = zelk::ZelkLanguage::en;
    const zelk::Date now = zelk::dateFromSecondsSince1970(1'800'000'000);

    const auto math = PaletteSearchCoordinator::search("2+2", std::nullopt, apps, state.snippets, state.webSearches,
                                                       state.frecency, state.config, calculator, suite, now, 24, "UTC");
    ASSERT_TRUE(math.calculation.has_value());
    ASSERT_FALSE(math.items.empty());
    EXPECT_EQ(math.items.front().id, "calc:2+2");
    EXPECT_EQ(math.items.front().category, LaunchCategory::calculator);

    const auto featured = PaletteSearchCoordinator::search("", LaunchCategory::quorraSuite, apps, state.snippets,
                                                           state.webSearches, state.frecency, state.config, calculator,
                                                           suite, now, 100, "UTC");
    EXPECT_TRUE(std::any_of(featured.items.begin(), featured.items.end(),
                            [](const LaunchResultItem& item) { return item.id.starts_with("suite-cmd:zelkvito:"); }));

    const auto snippet = PaletteSearchCoordinator::search(";uuid", std::nullopt, apps, state.snippets,
                                                          state.webSearches, state.frecency, state.config, calculator,
                                                          suite, now, 24, "UTC");
    ASSERT_FALSE(snippet.items.empty());
    ASSERT_EQ(snippet.items.front().category, LaunchCategory::snippet);
    const SnippetPlaceholderExpander expander;
    const auto payload = PaletteInteractionLogic::resolveCopyPayload(snippet.calculation, snippet.items.front(),
                                                                     state.snippets, now, "", expander, "en_US", "UTC");
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->displayLabel, ";uuid");
    EXPECT_TRUE(zelk::crypto::Uuid::parse(payload->text).has_value()) << payload->text;
    EXPECT_EQ(payload->expandedSnippetID, state.snippets[2].id);
}

} // namespace
} // namespace zelkora
