#include "ZelkoraCore/Search/FuzzyMatchEngine.hpp"

#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace zelkora {
namespace {

using FuzzyMatchEngine::match;
using FuzzyMatchEngine::PreparedQuery;
using FuzzyMatchEngine::scoreItem;
using ::testing::DoubleNear;
using ::testing::ElementsAreArray;

struct ScoreCase {
    std::string query;
    std::string target;
    double frecency;
    double score;
    std::vector<int> positions;
};

TEST(FuzzyMatchEngine, ScoresTheListedAlignmentsExactly) {
    const std::vector<ScoreCase> cases{
        {"cal", "Calculator", 0, 176.25, {0, 1, 2}},
        {"calc", "Calculator", 0, 206.5, {0, 1, 2, 3}},
        {"cal", "Calculator", 2.5, 206.25, {0, 1, 2}},
        {"Calculator", "Calculator", 0, 498, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // The s is taken after the space, a word start, not inside "Visual".
        {"vs", "Visual Studio Code", 0, 69.6, {0, 7}},
        {"am", "Activity Monitor", 0, 67.3, {0, 9}},
        // Recency bonus is capped at 55 for a title match.
        {"cal", "Calculator", 10, 176.25 + 55, {0, 1, 2}},
        // A negative weight adds nothing.
        {"cal", "Calculator", -3, 176.25, {0, 1, 2}},
        // A camel-case hump (upper after lower) earns 22; a single letter is a contiguous run.
        {"c", "VsCode", 0, 48 + 6 + 22 + (12 - 0.8 * 2) - 0.25 * 5, {2}},
        // Upper after upper is no hump.
        {"c", "VSCode", 0, 48 + 6 + (12 - 0.8 * 2) - 0.25 * 5, {2}},
        // Skipped characters cost 1.4 each: x ... z with three between.
        {"xz", "xabcz", 0, 10 + (6 + 24 + 12) + (6 - 1.4 * 3) - 0.25 * 3, {0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query + " / " + c.target);
        const auto result = match(c.query, c.target, c.frecency);
        ASSERT_TRUE(result.has_value());
        EXPECT_THAT(result->score, DoubleNear(c.score, 1e-9));
        EXPECT_THAT(result->matchedIndices, ElementsAreArray(c.positions));
    }
}

TEST(FuzzyMatchEngine, RejectsTargetsThatDoNotHoldTheQuery) {
    for (const auto& [query, target] : std::vector<std::pair<std::string, std::string>>{
             {"xyz", "Calculator"}, {"calculators", "Calculator"}, {"a", ""}, {"ba", "ab"}}) {
        SCOPED_TRACE(query + " / " + target);
        EXPECT_FALSE(match(query, target, 0).has_value());
    }
}

TEST(FuzzyMatchEngine, EmptyQueryMatchesEverythingWithTheClampedRecencyScore) {
    const std::vector<std::pair<double, double>> weights{{0, 0}, {1, 12}, {10, 60}, {-2, 0}};
    for (const auto& [weight, expected] : weights) {
        for (const std::string query : {"", "   ", " \n\t "}) {
            for (const std::string target : {"", "Calculator"}) {
                const auto result = match(query, target, weight);
                ASSERT_TRUE(result.has_value());
                EXPECT_DOUBLE_EQ(result->score, expected);
                EXPECT_TRUE(result->matchedIndices.empty());
            }
        }
    }
}

TEST(FuzzyMatchEngine, IgnoresCaseMarksAndTurkishLetters) {
    const std::vector<std::pair<std::string, std::string>> pairs{
        {"sistem", "SİSTEM"}, {"sistem", "Sistem"}, {"cop", "Çöp"},    {"e", "É"},
        {"SISTEM", "sıstem"}, {"gus", "Güş"},       {"cafe", "Cafe\u0301"}, {"é", "e"},
    };
    for (const auto& [query, target] : pairs) {
        SCOPED_TRACE(query + " / " + target);
        const auto result = match(query, target, 0);
        ASSERT_TRUE(result.has_value());
        // Equal after folding, so the exact-match base applies.
        EXPECT_GE(result->score, 150);
    }
}

TEST(FuzzyMatchEngine, CountsPositionsInUserPerceivedCharacters) {
    // "é" written as e + combining acute is one character: "d" sits at position 2.
    const auto decomposed = match("d", "ae\u0301d", 0);
    ASSERT_TRUE(decomposed.has_value());
    EXPECT_THAT(decomposed->matchedIndices, ElementsAreArray({2}));
    // A flag emoji is one character too, and equals itself.
    const auto flag = match("🇹🇷", "x🇹🇷", 0);
    ASSERT_TRUE(flag.has_value());
    EXPECT_THAT(flag->matchedIndices, ElementsAreArray({1}));
}

// Invisible format characters (zero-width space, joiners, word joiner, soft hyphen, bidi
// controls) are not there for matching, on either side; positions still count the target's
// characters as shown, so highlighting stays on the visible letters.
TEST(FuzzyMatchEngine, IgnoresDefaultIgnorableCodePointsOnBothSides) {
    struct Case {
        std::string query;
        std::string target;
        std::vector<int> positions;
        std::string visibleTarget; // what it looks like: it scores the same
    };
    const std::vector<Case> cases{
        // ZWSP, WJ and the soft hyphen are characters of their own; the ZWJ joins the "e".
        {"firefox", "Fi\u200Bre\u200Dfo\u2060x", {0, 1, 3, 4, 5, 6, 8}, "Firefox"},
        {"firefox", "Fire\u00ADfox", {0, 1, 2, 3, 5, 6, 7}, "Firefox"},
        {"safe exe", "Safe \u202Eexe.txt\u202C", {0, 1, 2, 3, 4, 6, 7, 8}, "Safe exe.txt"},
        {"fi\u200Bre\u2066fox\u200E", "Firefox", {0, 1, 2, 3, 4, 5, 6}, "Firefox"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query + " / " + c.target);
        const auto result = match(c.query, c.target, 0);
        ASSERT_TRUE(result.has_value());
        EXPECT_THAT(result->matchedIndices, ElementsAreArray(c.positions));
        const auto visible = match(c.query, c.visibleTarget, 0);
        ASSERT_TRUE(visible.has_value());
        EXPECT_DOUBLE_EQ(result->score, visible->score);
    }
    EXPECT_TRUE(PreparedQuery("\u200B\u200D").isEmpty());
}

// Persian and Hindi write non-joiners and joiners inside ordinary words, which then match the same
// word typed with or without them; a joiner that makes one emoji of several keeps it one
// character, which matches itself and not its first part; and positions count the target's
// characters as given, an invisible one in front included.
TEST(FuzzyMatchEngine, JoinersInsideWordsAndEmojiSequences) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467"; // man ZWJ woman ZWJ girl
    const std::string adult = "\U0001F9D1"; // one emoji of one scalar: scores as the family should
    const std::string want = "\u0645\u06CC\u062E\u0648\u0627\u0647\u0645";           // Persian "I want"
    const std::string wantZwnj = "\u0645\u06CC\u200C\u062E\u0648\u0627\u0647\u0645"; // as it is written
    const std::string ksha = "\u0915\u094D\u0937";                                   // Hindi क्ष
    const std::string kshaZwj = "\u0915\u094D\u200D\u0937";
    struct Case {
        std::string query;
        std::string target;
        // nullopt: no match; an empty list: positions not checked (they follow the ICU version).
        std::optional<std::vector<int>> positions;
        // The same match without invisible characters: it scores the same.
        std::string plainQuery;
        std::string plainTarget;
    };
    const std::vector<Case> cases{
        // The non-joiner joins the ی before it into one character.
        {want, wantZwnj, std::vector<int>{0, 1, 2, 3, 4, 5, 6}, want, want},
        {wantZwnj, want, std::vector<int>{0, 1, 2, 3, 4, 5, 6}, want, want},
        {ksha, kshaZwj + " x", std::vector<int>{}, ksha, ksha + " x"},
        {kshaZwj, ksha + " x", std::vector<int>{}, ksha, ksha + " x"},
        {family, family + " Family", std::vector<int>{0}, adult, adult + " Family"},
        {family + " f", "Our " + family + " Family", std::vector<int>{4, 5, 6}, adult + " f",
         "Our " + adult + " Family"},
        {"\U0001F468", family + " Family", std::nullopt, "", ""},
        {"cal", "\u200BCalculator", std::vector<int>{1, 2, 3}, "cal", "Calculator"},
        {"cal", "\u200E\u200BCalculator", std::vector<int>{2, 3, 4}, "cal", "Calculator"},
        {"\u200Bcal", "\u200BCal\u00ADculator", std::vector<int>{1, 2, 3}, "cal", "Calculator"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query + " / " + c.target);
        const auto result = match(c.query, c.target, 0);
        if (!c.positions) {
            EXPECT_FALSE(result.has_value());
            continue;
        }
        ASSERT_TRUE(result.has_value());
        if (!c.positions->empty()) {
            EXPECT_THAT(result->matchedIndices, ElementsAreArray(*c.positions));
        }
        const auto plain = match(c.plainQuery, c.plainTarget, 0);
        ASSERT_TRUE(plain.has_value());
        EXPECT_DOUBLE_EQ(result->score, plain->score);
    }
    EXPECT_EQ(PreparedQuery(family).chars().size(), 1u);
    EXPECT_EQ(PreparedQuery("\u200B  cal \u200E").chars(), (std::vector<std::string>{"c", "a", "l"}));
}

TEST(FuzzyMatchEngine, PreparedQueryTrimsAndNormalizes) {
    const PreparedQuery prepared("  CaFÉ \n");
    EXPECT_EQ(prepared.chars(), (std::vector<std::string>{"c", "a", "f", "e"}));
    EXPECT_EQ(prepared, PreparedQuery("cafe"));
    EXPECT_TRUE(PreparedQuery(" \t").isEmpty());
    // Inner spaces stay and take part.
    EXPECT_EQ(PreparedQuery("a b").chars().size(), 3u);
    EXPECT_FALSE(match("a b", "ab", 0).has_value());
}

TEST(FuzzyMatchEngine, ScoreItemPrefersTheTitleOverKeywords) {
    const std::vector<std::string> keywords{"kilit", "sleep"};
    const auto title = scoreItem("lock", "Lock Screen", keywords, 0);
    ASSERT_TRUE(title.has_value());
    EXPECT_THAT(title->score, DoubleNear(206.25, 1e-9));
    EXPECT_THAT(title->matchedIndices, ElementsAreArray({0, 1, 2, 3}));

    const auto keyword = scoreItem("kilit", "Lock Screen", keywords, 1);
    ASSERT_TRUE(keyword.has_value());
    EXPECT_THAT(keyword->score, DoubleNear(0.58 * 306 + 10, 1e-9));
    EXPECT_TRUE(keyword->matchedIndices.empty());

    // The keyword recency bonus is capped at 45.
    const auto capped = scoreItem("kilit", "Lock Screen", keywords, 10);
    ASSERT_TRUE(capped.has_value());
    EXPECT_THAT(capped->score, DoubleNear(0.58 * 306 + 45, 1e-9));
}

TEST(FuzzyMatchEngine, ScoreItemTakesTheBestKeywordAndSkipsEmptyOnes) {
    const std::vector<std::string> keywords{"", "xkilitx", "kilit"};
    const auto best = scoreItem("kilit", "Lock Screen", keywords, 0);
    ASSERT_TRUE(best.has_value());
    EXPECT_THAT(best->score, DoubleNear(0.58 * 306, 1e-9));

    EXPECT_FALSE(scoreItem("kilit", "Lock Screen", std::vector<std::string>{}, 5).has_value());
    EXPECT_FALSE(scoreItem("kilit", "Lock Screen", std::vector<std::string>{""}, 5).has_value());
}

TEST(FuzzyMatchEngine, TitleAtTheFloorStillBeatsAStrongKeyword) {
    // "ae" across a long title drops below 1 and is raised to the floor.
    const std::string title = "a" + std::string(60, 'x') + "e";
    const auto result = scoreItem("ae", title, std::vector<std::string>{"ae"}, 0);
    ASSERT_TRUE(result.has_value());
    EXPECT_DOUBLE_EQ(result->score, 1);
    EXPECT_THAT(result->matchedIndices, ElementsAreArray({0, 61}));
}

TEST(FuzzyMatchEngine, AsciiAndUnicodeTargetsScoreAlike) {
    // The same word with and without a mark must align and score the same.
    const auto plain = match("gst", "Gestalt Studio", 0);
    const auto marked = match("gst", "Géstalt Studio", 0);
    ASSERT_TRUE(plain.has_value());
    ASSERT_TRUE(marked.has_value());
    EXPECT_DOUBLE_EQ(plain->score, marked->score);
    EXPECT_EQ(plain->matchedIndices, marked->matchedIndices);
}

} // namespace
} // namespace zelkora
