#include "Zelkbase/Utilities/ZelkByteFormatter.hpp"

#include <clocale>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace zelk {
namespace {

namespace F = ZelkByteFormatter;

// Restores the C locale however a test ends.
struct NumericLocale {
    explicit NumericLocale(const char* name) { active = std::setlocale(LC_NUMERIC, name) != nullptr; }
    ~NumericLocale() { std::setlocale(LC_NUMERIC, "C"); }
    bool active = false;
};

TEST(ZelkByteFormatter, ByteCounts) {
    const std::vector<std::pair<std::int64_t, std::string>> cases = {
        {-5, "0 B"},           {0, "0 B"},           {999, "999 B"},           {1'000, "1.0 KB"},
        {1'500, "1.5 KB"},     {999'999, "1000.0 KB"}, {1'000'000, "1.0 MB"},  {999'999'999, "1000.0 MB"},
        {1'500'000'000, "1.50 GB"}, {2'000'000'000'000, "2.00 TB"},
        {std::numeric_limits<std::int64_t>::min(), "0 B"},
        {std::numeric_limits<std::int64_t>::max(), "9223372.04 TB"},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(F::format(bytes), text) << bytes;
    }
}

TEST(ZelkByteFormatter, Rates) {
    const std::vector<std::pair<double, std::string>> cases = {
        {-3, "0 B/s"},          {std::nan(""), "0 B/s"},  {0.5, "1 B/s"},         {999.4, "999 B/s"},
        {999.5, "1000 B/s"},    {1'000, "1.0 KB/s"},      {2'500'000, "2.5 MB/s"}, {3'000'000'000, "3.00 GB/s"},
        {std::numeric_limits<double>::infinity(), "inf GB/s"},
    };
    for (const auto& [rate, text] : cases) {
        EXPECT_EQ(F::formatRate(rate), text) << rate;
    }
}

TEST(ZelkByteFormatter, Durations) {
    const std::vector<std::pair<double, std::string>> cases = {
        {-1, "00:00"},       {0.4, "00:00"},      {59.5, "01:00"},      {65, "01:05"},
        {3'599.4, "59:59"},  {3'599.5, "1:00:00"}, {90'061, "25:01:01"}, {std::nan(""), "00:00"},
        {std::numeric_limits<double>::infinity(), "2562047788015215:30:07"},
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(F::formatDuration(seconds), text) << seconds;
    }
}

TEST(ZelkByteFormatter, NumbersIgnoreTheProcessLocale) {
    NumericLocale locale("de_DE.UTF-8");
    EXPECT_EQ(F::format(1'500), "1.5 KB");
    EXPECT_EQ(F::formatRate(2'500'000), "2.5 MB/s");
}

TEST(ZelkByteFormatter, SavingsPercent) {
    EXPECT_EQ(F::savingsPercent(0, 0), 0);
    EXPECT_EQ(F::savingsPercent(-1, 5), 0);
    EXPECT_DOUBLE_EQ(F::savingsPercent(200, 50), 75);
    EXPECT_DOUBLE_EQ(F::savingsPercent(100, 150), -50);
    EXPECT_DOUBLE_EQ(F::savingsPercent(100, -100), 200);
    // The difference leaves the 64-bit range; the result stays finite and right in sign.
    const double huge = F::savingsPercent(std::numeric_limits<std::int64_t>::max(),
                                          std::numeric_limits<std::int64_t>::min());
    EXPECT_TRUE(std::isfinite(huge));
    EXPECT_NEAR(huge, 200, 1e-9);
}

TEST(ZelkByteFormatter, CsvFields) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"=SUM(A1)", "\"'=SUM(A1)\""},
        {"-1", "\"'-1\""},
        {"+1", "\"'+1\""},
        {"@cmd", "\"'@cmd\""},
        {"\tx", "\"'\tx\""},
        {"\rx", "\"'\rx\""},
        // A CR LF pair is one character and not a formula lead.
        {"\r\nx", "\"\r\nx\""},
        // Nor is "=" carrying a combining mark.
        {"=\u0301x", "\"=\u0301x\""},
        {" =x", "\" =x\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"=\"q\"", "\"'=\"\"q\"\"\""},
    };
    for (const auto& [field, text] : cases) {
        EXPECT_EQ(F::csvSafeField(field), text) << field;
    }
}

} // namespace
} // namespace zelk
