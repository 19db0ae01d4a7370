#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "ZelkbaseUI/Credits/ZelkCompactProgressBarRules.hpp"
#include "ZelkbaseUI/Credits/ZelkCreditsUIFormatter.hpp"

namespace zelk::ui {
namespace {

namespace F = ZelkCreditsUIFormatter;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Qt sets the process locale from the environment; a Turkish one turns printf's "%.1f" into
// "1,5". The texts must not follow it.
class TurkishProcessLocale {
  public:
    TurkishProcessLocale() {
        const char* now = std::setlocale(LC_ALL, nullptr);
        previous_ = now ? now : "C";
        active_ = std::setlocale(LC_ALL, "tr_TR.UTF-8") != nullptr;
    }
    ~TurkishProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool active() const { return active_; }

  private:
    std::string previous_;
    bool active_ = false;
};

struct CreditsCase {
    double amount;
    std::string english;
    std::string turkish;
};

TEST(ZelkCreditsUIFormatter, FormatsCreditsInTheInterfaceLanguageNotTheProcessLocale) {
    const CreditsCase cases[] = {
        {12.5, "12.5", "12,5"},
        {12.345, "12.35", "12,35"},
        {5.04, "5.04", "5,04"},
        {99.999, "100", "100"},
        {7, "7", "7"},
        {0.004, "0", "0"},
        {2345.67, "2,346", "2.346"},
        {1234567.4, "1,234,567", "1.234.567"},
        {150.5, "151", "151"},
        {-3, "0", "0"},
        {nan, "0", "0"},
        {inf, "0", "0"},
        {-inf, "0", "0"},
        // Beyond 64 bits the amount is shown whole, never converted to an integer.
        {1e19, "10,000,000,000,000,000,000", "10.000.000.000.000.000.000"},
    };
    TurkishProcessLocale locale;
    ASSERT_TRUE(locale.active()) << "tr_TR.UTF-8 is not installed";
    for (const auto& c : cases) {
        EXPECT_EQ(F::formatCredits(c.amount, ZelkLanguage::en), c.english) << c.amount;
        EXPECT_EQ(F::formatCredits(c.amount, ZelkLanguage::tr), c.turkish) << c.amount;
    }
}

TEST(ZelkCreditsUIFormatter, FormatsBytesWithAFullStopUnderAnyLocale) {
    TurkishProcessLocale locale;
    ASSERT_TRUE(locale.active());
    EXPECT_EQ(F::formatBytes(0), "");
    EXPECT_EQ(F::formatBytes(-5), "");
    EXPECT_EQ(F::formatBytes(std::int64_t{1} << 30), "1.0 GB");
    EXPECT_EQ(F::formatBytes(std::int64_t{1} << 29), "512 MB");
    EXPECT_EQ(F::formatBytes((std::int64_t{3} << 30) / 2), "1.5 GB");
    EXPECT_EQ(F::formatBytes(1), "0 MB");
    EXPECT_EQ(F::formatBytes(std::numeric_limits<std::int64_t>::max()), "8589934592.0 GB");
}

struct LimitCase {
    std::string text;
    F::LimitInput expected;
};

TEST(ZelkCreditsUIFormatter, ParsesCapFieldsWithACommaAsTheDecimalMark) {
    const LimitCase cases[] = {
        {"", {true, std::nullopt}},
        {"  \t\n", {true, std::nullopt}},
        {"0", {true, std::nullopt}},
        {"0,0", {true, std::nullopt}},
        {"  2 50,5  ", {true, 250.5}},
        {"1,000", {true, 1.0}},
        {"12.50", {true, 12.5}},
        {"+5", {true, 5.0}},
        {"\xC2\xA0" "7\xC2\xA0", {true, 7.0}},
        {"-1", {false, std::nullopt}},
        {"-0,5", {false, std::nullopt}},
        {"abc", {false, std::nullopt}},
        {"12abc", {false, std::nullopt}},
        {"1,2,3", {false, std::nullopt}},
        {"inf", {false, std::nullopt}},
        {"infinity", {false, std::nullopt}},
        {"nan", {false, std::nullopt}},
        {"1e400", {false, std::nullopt}},
        {"+-1", {false, std::nullopt}},
    };
    TurkishProcessLocale locale;
    ASSERT_TRUE(locale.active());
    for (const auto& c : cases) {
        EXPECT_EQ(F::parseLimitInput(c.text), c.expected) << '"' << c.text << '"';
    }
}

TEST(ZelkCreditsUIFormatter, PrefillsCapFieldsWithTextThatReadsBack) {
    TurkishProcessLocale locale;
    ASSERT_TRUE(locale.active());
    EXPECT_EQ(F::editableNumberText(std::nullopt), "");
    EXPECT_EQ(F::editableNumberText(0.0), "");
    EXPECT_EQ(F::editableNumberText(-2.0), "");
    EXPECT_EQ(F::editableNumberText(nan), "");
    EXPECT_EQ(F::editableNumberText(inf), "");
    EXPECT_EQ(F::editableNumberText(25.004), "25");
    EXPECT_EQ(F::editableNumberText(24.996), "25");
    EXPECT_EQ(F::editableNumberText(1000.0), "1000");
    EXPECT_EQ(F::editableNumberText(12.5), "12.50");
    EXPECT_EQ(F::parseLimitInput(F::editableNumberText(12.5)), (F::LimitInput{true, 12.5}));
    // The last whole cap below 2^63 keeps its digits; from 2^63 on there is no integer form, and
    // the decimal form still reads back as the same cap.
    EXPECT_EQ(F::editableNumberText(9223372036854774784.0), "9223372036854774784");
    const double edge = 9223372036854775808.0;
    const std::string text = F::editableNumberText(edge);
    EXPECT_EQ(text, "9223372036854775808.00");
    EXPECT_EQ(F::parseLimitInput(text), (F::LimitInput{true, edge}));
    EXPECT_EQ(F::parseLimitInput(F::editableNumberText(1e300)), (F::LimitInput{true, 1e300}));
}

TEST(ZelkCompactProgressBarRules, ClampsTheRatioAndKeepsASmallFillVisible) {
    struct Case {
        double ratio, width, fill;
    };
    const Case cases[] = {
        {0, 100, 0}, {0.001, 100, 4}, {0.5, 100, 50}, {1, 100, 100}, {1.7, 100, 100},
        {-0.3, 100, 0}, {nan, 100, 0}, {inf, 100, 100}, {-inf, 100, 0}, {0.5, 3, 3}, {0.5, nan, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(compactProgressFillWidth(c.ratio, c.width), c.fill) << c.ratio << " on " << c.width;
    }
}

} // namespace
} // namespace zelk::ui
