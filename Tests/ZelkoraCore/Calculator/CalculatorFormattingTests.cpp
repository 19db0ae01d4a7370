#include <clocale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"
#include "ZelkoraCore/Calculator/UnitAndCurrencyConverter.hpp"

namespace zelkora {
namespace {

using namespace UnitAndCurrencyConverter;

struct FormatCase {
    enum Operation { numeric, plain, currency };
    Operation operation;
    double value;
    int digits;
    std::string expected;
};

std::string apply(const FormatCase& row) {
    switch (row.operation) {
    case FormatCase::numeric:
        return formatNumeric(row.value, row.digits);
    case FormatCase::plain:
        return formatPlainDecimal(row.value, row.digits);
    case FormatCase::currency:
        return formatCurrencyNumber(row.value, row.digits);
    }
    return {};
}

const std::vector<FormatCase>& formatCases() {
    static const std::vector<FormatCase> cases{
        {FormatCase::numeric, 22.0, 6, "22"},
        {FormatCase::numeric, 1e-13, 6, "0"},
        {FormatCase::numeric, -0.0, 6, "0"},
        {FormatCase::numeric, -1e-7, 6, "0"}, // rounds to a zero, which has no sign
        {FormatCase::numeric, 2.0000000004, 6, "2"},
        {FormatCase::numeric, -3, 6, "-3"},
        {FormatCase::numeric, 2.000001, 6, "2.000001"},
        {FormatCase::numeric, 2.000001, 4, "2"},
        {FormatCase::numeric, 1.0 / 3, 6, "0.333333"},
        {FormatCase::numeric, 2.0 / 3, 6, "0.666667"},
        {FormatCase::numeric, 0.1 + 0.2, 6, "0.3"},
        {FormatCase::numeric, 1e15, 6, "1000000000000000"},
        {FormatCase::numeric, 1e20, 6, "100000000000000000000"},
        {FormatCase::numeric, 1234567.891, 2, "1234567.89"},
        {FormatCase::numeric, 0.125, 2, "0.12"}, // an exact half goes to the even digit
        {FormatCase::numeric, 0.375, 2, "0.38"},
        {FormatCase::numeric, -0.125, 2, "-0.12"},
        {FormatCase::numeric, 2.5, 0, "2"}, // a half is no near-integer: the formatter goes to even
        {FormatCase::numeric, 3.5, 0, "4"},
        {FormatCase::numeric, -2.5, 0, "-2"},
        {FormatCase::numeric, 2.9999999995, 2, "3"}, // near-integers round half away from zero
        {FormatCase::numeric, -2.9999999995, 2, "-3"},
        {FormatCase::plain, 92, 2, "92.00"},
        {FormatCase::plain, 13680, 0, "13680"},
        {FormatCase::plain, 3449.999, 2, "3450.00"},
        {FormatCase::plain, 1234567.5, 2, "1234567.50"},
        {FormatCase::plain, 0.125, 2, "0.12"}, // printf rounding of the exact binary value
        {FormatCase::plain, 2.675, 2, "2.67"}, // 2.675 is stored just below the half
        {FormatCase::plain, -1.5, 0, "-2"},
        {FormatCase::currency, 1234.5, 2, "1,234.50"},
        {FormatCase::currency, 13680, 0, "13,680"},
        {FormatCase::currency, 1234567.891, 2, "1,234,567.89"},
        {FormatCase::currency, 92, 2, "92.00"},
        {FormatCase::currency, 0.125, 2, "0.12"},
        {FormatCase::currency, 2.675, 2, "2.68"}, // the formatter rounds the shortest decimal form
    };
    return cases;
}

TEST(CalculatorFormatting, FormatsByTheFixedRules) {
    for (const FormatCase& row : formatCases()) {
        EXPECT_EQ(apply(row), row.expected) << "value " << row.value << " digits " << row.digits;
    }
}

// Answers that carry decimal separators, grouping and dates.
std::vector<std::string> localeSensitiveAnswers() {
    std::vector<std::string> out;
    for (const FormatCase& row : formatCases()) {
        out.push_back(apply(row));
    }
    auto store = std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD());
    const NaturalCalculatorEngine engine(store);
    const zelk::Date now = std::chrono::sys_days{std::chrono::year{2025} / 1 / 31} + std::chrono::hours{10};
    for (const char* query : {"1/3", "$100 in try", "5 km to mi", "200 + 10%", "now + 1 month",
                              "ts 1700000000", "color #7C3AED", "1.5 + 1.25"}) {
        const auto result = engine.evaluate(query, now, "UTC");
        out.push_back(result ? result->formattedAnswer + "|" + result->rawCopyValue + "|" + result->detail
                             : "-");
    }
    return out;
}

class ScopedProcessLocale {
  public:
    explicit ScopedProcessLocale(const char* name) : env_("LC_ALL", name) {
        applied_ = std::setlocale(LC_ALL, "") != nullptr;
    }
    ~ScopedProcessLocale() { std::setlocale(LC_ALL, "C"); }
    bool applied() const { return applied_; }

  private:
    zelk::testing::ScopedEnv env_;
    bool applied_ = false;
};

TEST(CalculatorFormatting, SameBytesUnderTurkishAndGermanProcessLocales) {
    const std::vector<std::string> reference = localeSensitiveAnswers();
    for (const char* name : {"tr_TR.UTF-8", "de_DE.UTF-8"}) {
        ScopedProcessLocale locale(name);
        ASSERT_TRUE(locale.applied()) << name << " is not installed (scripts/bootstrap installs it)";
        // A decimal comma would show here if anything followed the process locale.
        ASSERT_EQ(std::string(std::localeconv()->decimal_point), ",") << name;
        EXPECT_EQ(localeSensitiveAnswers(), reference) << name;
    }
}

} // namespace
} // namespace zelkora
