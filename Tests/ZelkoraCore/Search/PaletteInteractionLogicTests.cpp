#include "ZelkoraCore/Search/PaletteInteractionLogic.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ZelkoraCore/Search/SearchFakes.hpp"

namespace zelkora {
namespace {

using namespace PaletteInteractionLogic;

const zelk::Date now = zelk::dateFromSecondsSince1970(1'800'000'000);
const auto snippetID = *zelk::crypto::Uuid::parse("7C9E6679-7425-40DE-944B-E07FC1F90AE7");
const auto shortcutID = *zelk::crypto::Uuid::parse("E621E1F8-C36C-495A-93FC-0C247A3E6E5F");

LaunchResultItem rowWith(LaunchResultAction action) {
    return {"row", LaunchCategory::application, "Row Title", "", std::nullopt, "", std::nullopt, 1, std::move(action)};
}

TEST(PaletteInteractionLogic, FilterBarShowsForFiltersAndEmptyQueries) {
    EXPECT_TRUE(shouldShowCategoryFilterBar("ab", LaunchCategory::snippet, true));
    EXPECT_FALSE(shouldShowCategoryFilterBar("", std::nullopt, true));
    EXPECT_TRUE(shouldShowCategoryFilterBar("  \n", std::nullopt, false));
    EXPECT_FALSE(shouldShowCategoryFilterBar("ab", std::nullopt, false));
}

TEST(PaletteInteractionLogic, ShortcutBadgesForTheFirstNineRows) {
    EXPECT_EQ(shortcutLabel(0), "Ctrl+1");
    EXPECT_EQ(shortcutLabel(8), "Ctrl+9");
    EXPECT_FALSE(shortcutLabel(9).has_value());
    EXPECT_FALSE(shortcutLabel(-1).has_value());
}

TEST(PaletteInteractionLogic, CommandKeys) {
    struct Case {
        std::optional<std::string_view> characters;
        bool onlyCommand;
        bool selection;
        std::optional<PaletteShortcutAction> action;
    };
    const std::vector<Case> cases{
        {"1", true, false, PaletteShortcutAction::executeIndex(0)},
        {"9", true, false, PaletteShortcutAction::executeIndex(8)},
        {"0", true, false, std::nullopt},
        {"C", true, false, PaletteShortcutAction::copyActiveResult()},
        {"c", true, false, PaletteShortcutAction::copyActiveResult()},
        {"c", true, true, std::nullopt},
        {"c", false, false, std::nullopt},
        {std::nullopt, true, false, std::nullopt},
        {"12", true, false, std::nullopt},
        {"", true, false, std::nullopt},
        {"x", true, false, std::nullopt},
        {"١", true, false, std::nullopt}, // an Arabic-Indic digit is no row number
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.characters.value_or("<none>")));
        EXPECT_EQ(resolveCommandShortcut(c.characters, c.onlyCommand, c.selection), c.action);
    }
}

TEST(PaletteInteractionLogic, CopyPayloads) {
    const testing::FakeExpander expander;
    const CalculationResult calc{"2+2", "4.00", "4", CalculationKind::math, ""};
    const std::vector<TextExpansionSnippet> snippets{{snippetID, ";sig", "Signature", "Hi {{clipboard}}", 0, true}};
    const auto appRow = rowWith(LaunchResultAction::launchApplication("/apps/A.app", "a"));
    const auto webRow = rowWith(LaunchResultAction::openWebSearch(shortcutID, "q", "https://x.test/?q=q"));
    const auto cmdRow = rowWith(LaunchResultAction::executeSystemCommand("lockScreen"));
    const auto suiteRow = rowWith(LaunchResultAction::executeSuiteBusCommand("ZelkVito", "vitoThawAll", false));
    const auto calcRow = rowWith(LaunchResultAction::copyCalculation("1,5", "1.5"));
    const auto snippetRow = rowWith(LaunchResultAction::expandSnippet(snippetID));

    struct Case {
        const char* name;
        std::optional<CalculationResult> calculation;
        std::optional<LaunchResultItem> row;
        std::vector<TextExpansionSnippet> snippets;
        std::optional<PaletteCopyPayload> payload;
    };
    const std::vector<Case> cases{
        {"app with calculation", calc, appRow, {}, PaletteCopyPayload{"4", "4.00", std::nullopt}},
        {"app alone", std::nullopt, appRow, {}, PaletteCopyPayload{"/apps/A.app", "Row Title", std::nullopt}},
        {"web", std::nullopt, webRow, {}, PaletteCopyPayload{"https://x.test/?q=q", "Row Title", std::nullopt}},
        {"command", std::nullopt, cmdRow, {}, PaletteCopyPayload{"Row Title", "Row Title", std::nullopt}},
        {"suite", std::nullopt, suiteRow, {}, PaletteCopyPayload{"Row Title", "Row Title", std::nullopt}},
        {"calculation row beats calculation", calc, calcRow, {}, PaletteCopyPayload{"1.5", "1,5", std::nullopt}},
        {"snippet", calc, snippetRow, snippets, PaletteCopyPayload{"expanded:Hi {{clipboard}}", ";sig", snippetID}},
        {"gone snippet with calculation", calc, snippetRow, {}, PaletteCopyPayload{"4", "4.00", std::nullopt}},
        {"gone snippet alone", std::nullopt, snippetRow, {}, std::nullopt},
        {"calculation alone", calc, std::nullopt, {}, PaletteCopyPayload{"4", "4.00", std::nullopt}},
        {"nothing", std::nullopt, std::nullopt, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(resolveCopyPayload(c.calculation, c.row, c.snippets, now, "clip", expander, "en_US", "UTC"),
                  c.payload);
    }
    (void)resolveCopyPayload(std::nullopt, snippetRow, snippets, now, "the clipboard", expander);
    EXPECT_EQ(expander.lastClipboard, "the clipboard");
    EXPECT_FALSE(expander.lastTimeZone.empty()); // the current zone stands in for an empty one
}

} // namespace
} // namespace zelkora
