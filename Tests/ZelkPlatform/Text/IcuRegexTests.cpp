#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ZelkPlatform/Text/IcuRegex.hpp"

namespace zelk::platform {
namespace {

using Groups = IcuRegex::Groups;

TEST(IcuRegex, FirstMatchGivesEveryGroupAndMarksTheAbsentOnes) {
    const IcuRegex percent("(?:%(\\d+)|(\\d+)%)\\s+of\\s+(.+)$", {.caseInsensitive = true});
    EXPECT_EQ(percent.firstMatch("take 20% OF 150"), (Groups{"20% OF 150", std::nullopt, "20", "150"}));
    EXPECT_EQ(percent.firstMatch("%5 of şeker"), (Groups{"%5 of şeker", "5", std::nullopt, "şeker"}));
    EXPECT_FALSE(percent.firstMatch("20 of 150").has_value());

    const IcuRegex caseSensitive("of");
    EXPECT_FALSE(caseSensitive.firstMatch("OF").has_value());
    // Case folding covers more than ASCII.
    EXPECT_TRUE(IcuRegex("ÉTÉ", {.caseInsensitive = true}).matches("été"));
}

TEST(IcuRegex, MatchesNeedsTheWholeText) {
    const IcuRegex digits("\\d+");
    EXPECT_TRUE(digits.matches("2025"));
    EXPECT_FALSE(digits.matches("2025a"));
    EXPECT_FALSE(digits.matches(""));
    EXPECT_TRUE(digits.firstMatch("a2025").has_value());
}

TEST(IcuRegex, ReplaceAllUsesGroupReferences) {
    const IcuRegex bearer("(?i)(bearer\\s+)[A-Za-z0-9._\\-]{8,}");
    EXPECT_EQ(bearer.replaceAll("a Bearer abcdefgh1 and bearer 12345678 é", "$1[REDACTED]"),
              "a Bearer [REDACTED] and bearer [REDACTED] é");
    EXPECT_EQ(bearer.replaceAll("nothing here", "$1[REDACTED]"), "nothing here");
    EXPECT_EQ(IcuRegex("o").replaceAll("foo", "\\$"), "f$$");
}

TEST(IcuRegex, WorkLimitEndsCatastrophicBacktracking) {
    // Without a limit this takes about 2^40 steps.
    const IcuRegex nested("^(a+)+$", {.workLimit = 5});
    const std::string text = std::string(40, 'a') + "b";
    EXPECT_FALSE(nested.firstMatch(text).has_value());
    EXPECT_FALSE(nested.matches(text));
    EXPECT_FALSE(nested.replaceAll(text, "x").has_value());
    // The limit is per call: the next, harmless text matches.
    EXPECT_TRUE(nested.matches("aaaa"));
}

TEST(IcuRegex, PatternThatDoesNotCompileIsATypedError) {
    try {
        IcuRegex broken("(unclosed");
        FAIL() << "compiled";
    } catch (const IcuRegexError& error) {
        EXPECT_THAT(error.description(), ::testing::StartsWith("regular expression \"(unclosed\" does not compile"));
        EXPECT_STREQ(error.what(), error.description().c_str());
    }
}

TEST(IcuRegex, OneExpressionServesManyThreads) {
    const IcuRegex pair("(\\w+)=(\\d+)");
    std::atomic<int> right = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const std::string value = std::to_string(t * 1000 + i);
                const auto groups = pair.firstMatch("key" + std::to_string(t) + "=" + value);
                if (groups && (*groups)[2] == value) {
                    ++right;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(right.load(), 1600);
}

} // namespace
} // namespace zelk::platform
