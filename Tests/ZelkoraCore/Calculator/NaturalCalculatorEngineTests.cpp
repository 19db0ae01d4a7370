#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CalculatorTestSupport.hpp"
#include "Support/ResourceBound.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"
#include "ZelkoraCore/Calculator/UnitAndCurrencyConverter.hpp"
#include "ZelkoraCore/Search/PaletteSearchCoordinator.hpp"

namespace zelkora {
namespace {

using testing::AnswerRow;
using testing::describe;
using testing::none;
using testing::utc;

constexpr auto math = CalculationKind::math;
constexpr auto percentage = CalculationKind::percentage;
constexpr auto base = CalculationKind::base;
constexpr auto unit = CalculationKind::unit;
constexpr auto currency = CalculationKind::currency;
constexpr auto date = CalculationKind::date;

class CalculatorTable : public ::testing::Test {
  protected:
    void expectRows(const std::vector<AnswerRow>& rows, zelk::Date now, const std::string& zone = "UTC") {
        for (const AnswerRow& row : rows) {
            const auto result = engine.evaluate(row.query, now, zone);
            const std::string expression = zelk::unicode::trimWhitespaceAndNewlines(row.query);
            EXPECT_EQ(describe(result), describe(row, expression)) << "query: " << row.query;
        }
    }

    std::shared_ptr<CurrencyRateStore> store =
        std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD());
    NaturalCalculatorEngine engine{store};
    zelk::Date now = utc(2025, 1, 10, 12);
};

TEST_F(CalculatorTable, Arithmetic) {
    expectRows(
        {
            {"2 + 2 * 10", "22", "22", math, "Math Expression"},
            {"  2+2 \n", "4", "4", math, "Math Expression"},
            {"1/3", "0.333333", "0.333333", math, "Math Expression"},
            {"0.1+0.2", "0.3", "0.3", math, "Math Expression"},
            {"pi", "3.141593", "3.141593", math, "Math Expression"},
            {"sqrt(144) + 2^5", "44", "44", math, "Math Expression"},
            {"10 % 3", "1", "1", math, "Math Expression"},
            {"1e15 + 0", "1000000000000000", "1000000000000000", math, "Math Expression"},
            {"-0 * 1", "0", "0", math, "Math Expression"},
            none(""),
            none("   \n"),
            none("42"),
            none("1e3"),
            none("e"),
            none("10%"),
            none("200 / 0%"),
            none("10 to 3"),
            none("Safari"),
            none("Visual Studio Code"),
            none("2+2\xff"), // ill-formed UTF-8
            none("\xc3(2+2)"),
            none("2+\x01"
                 "2"),
            none("nan + 1"),
            none("inf * 0"),
            none("9223372036854775807 * 9223372036854775807 * 1e300"),
        },
        now);
}

TEST_F(CalculatorTable, Percentages) {
    expectRows(
        {
            {"20% of 150", "30", "30", percentage, "20% of 150"},
            {"% 20 of 150", "30", "30", percentage, "20% of 150"},
            {"20% OF 150", "30", "30", percentage, "20% of 150"},
            {"20% of 450", "90", "90", percentage, "20% of 450"},
            {"12.5% of (60+20)", "10", "10", percentage, "12.5% of 80"},
            {"200 + 10%", "220", "220", percentage, "+20 (+10%)"},
            {"200 - 10%", "180", "180", percentage, "-20 (-10%)"},
            {"200 * 10%", "20", "20", percentage, "10% of 200"},
            {"200 / 10%", "2000", "2000", percentage, "Divided by 10%"},
            {"10 - 5 - 10%", "4.5", "4.5", percentage, "-0.5 (-10%)"},
            {"1850 + 20%", "2220", "2220", percentage, "+370 (+20%)"},
            {"1850 + %20", "2220", "2220", percentage, "+370 (+20%)"},
            {"1850 - 18%", "1517", "1517", percentage, "-333 (-18%)"},
            {"1 + 33.333%", "1.3333", "1.3333", percentage, "+0.3333 (+33.33%)"},
            none("200 / 0%"),
            none("\u0662\u0660% of 150"), // Arabic-Indic digits match \d but are no decimal number
        },
        now);
}

TEST_F(CalculatorTable, NumberBases) {
    expectRows(
        {
            {"255 to hex", "0xFF", "0xFF", base, "Hexadecimal (base 16)"},
            {"0xff to dec", "255", "255", base, "Decimal (base 10)"},
            {"0b1010 as decimal", "10", "10", base, "Decimal (base 10)"},
            {"10 to bin", "0b1010", "0b1010", base, "Binary (base 2)"},
            {"42 to bin", "0b101010", "0b101010", base, "Binary (base 2)"},
            {"8 to octal", "0o10", "0o10", base, "Octal (base 8)"},
            {"0o17 -> dec", "15", "15", base, "Decimal (base 10)"},
            {"-255 to hex", "-0xFF", "-0xFF", base, "Hexadecimal (base 16)"},
            {"0 to bin", "0b0", "0b0", base, "Binary (base 2)"},
            {"1_000 to hex", "0x3E8", "0x3E8", base, "Hexadecimal (base 16)"},
            {"0X1F to dec", "31", "31", base, "Decimal (base 10)"},
            {"0x-ff to dec", "-255", "-255", base, "Decimal (base 10)"},
            {"255 TO HEXADECIMAL", "0xFF", "0xFF", base, "Hexadecimal (base 16)"},
            {"-9223372036854775808 to hex", "-0x8000000000000000", "-0x8000000000000000", base,
             "Hexadecimal (base 16)"},
            {"9223372036854775807 => hex", "0x7FFFFFFFFFFFFFFF", "0x7FFFFFFFFFFFFFFF", base,
             "Hexadecimal (base 16)"},
            none("0x8000000000000000 to dec"),
            none("-0x-8000000000000000 to dec"),
            none("9223372036854775808 to hex"),
            none("0x to dec"),
            none("0b102 to dec"),
            none("12.5 to hex"),
        },
        now);
}

TEST_F(CalculatorTable, Units) {
    expectRows(
        {
            {"5 km to mi", "3.1069 mi", "3.1069", unit, "5 km → mi"},
            {"5 KM TO MILES", "3.1069 mi", "3.1069", unit, "5 km → mi"},
            {"5km to mi", "3.1069 mi", "3.1069", unit, "5 km → mi"},
            {"100 °F to °C", "37.7778 °C", "37.7778", unit, "100 °F → °C"},
            {"0 c to k", "273.15 K", "273.15", unit, "0 °C → K"},
            {"212 fahrenheit in celsius", "100 °C", "100", unit, "212 °F → °C"},
            {"24 c to f", "75.2 °F", "75.2", unit, "24 °C → °F"},
            {"1 gb to mb", "1024 MB", "1024", unit, "1 GB → MB"},
            {"1 tb in gb", "1024 GB", "1024", unit, "1 TB → GB"},
            {"2.5 gb to mb", "2560 MB", "2560", unit, "2.5 GB → MB"},
            {"16 px to rem", "1 rem", "1", unit, "16 px → rem"},
            {"24 px to rem", "1.5 rem", "1.5", unit, "24 px → rem"},
            {"1 gal to l", "3.7854 L", "3.7854", unit, "1 gal → L"},
            {"1 lb to g", "453.5924 g", "453.5924", unit, "1 lb → g"},
            {"(2+3) km to m", "5000 m", "5000", unit, "5 km → m"},
            {"1_500 m to km", "1.5 km", "1.5", unit, "1500 m → km"},
            {"2.5e3 m to km", "2.5 km", "2.5", unit, "2500 m → km"},
            {"10 km to mi", "6.2137 mi", "6.2137", unit, "10 km → mi"},
            {"5 in to cm", "12.7 cm", "12.7", unit, "5 in → cm"},
            {"5 ft in in", "60 in", "60", unit, "5 ft → in"},
            {"5 pound to kg", "2.268 kg", "2.268", unit, "5 lb → kg"},
            {"250 ml as l", "0.25 L", "0.25", unit, "250 mL → L"},
            none("5 kg to km"),
            none("5 km to parsecs"),
            none("10 sq m to m"),
            none("km to m"),
            none("5km->mi"),
            none("nan km to m"),
            none("inf km to m"),
            none("1e308 tb to b"),
        },
        now);
}

TEST_F(CalculatorTable, CurrenciesWithTheBuiltInTable) {
    expectRows(
        {
            {"100 usd to eur", "92.00 EUR", "92.00", currency, "100 USD → EUR · Offline FX"},
            {"$100 in try", "3,450.00 TRY", "3450.00", currency, "100 USD → TRY · Offline FX"},
            {"50 eur to jpy", "8,261 JPY", "8261", currency, "50 EUR → JPY · Offline FX"},
            {"1000 yen to usd", "6.58 USD", "6.58", currency, "1000 JPY → USD · Offline FX"},
            {"€50 to gbp", "42.93 GBP", "42.93", currency, "50 EUR → GBP · Offline FX"},
            {"10 tl to usd", "0.29 USD", "0.29", currency, "10 TRY → USD · Offline FX"},
            {"100$ to eur", "92.00 EUR", "92.00", currency, "100 USD → EUR · Offline FX"},
            {"100 dollars in euros", "92.00 EUR", "92.00", currency, "100 USD → EUR · Offline FX"},
            {"5 pound to eur", "5.82 EUR", "5.82", currency, "5 GBP → EUR · Offline FX"},
            {"$(2+3) to eur", "4.60 EUR", "4.60", currency, "5 USD → EUR · Offline FX"},
            {"1_000_000 usd to try", "34,500,000.00 TRY", "34500000.00", currency,
             "1000000 USD → TRY · Offline FX"},
            // Exact halves, where the shown and the copied amount once rounded apart.
            {"228 yen to gbp", "1.18 GBP", "1.18", currency, "228 JPY → GBP · Offline FX"},
            {"228 yen to aud", "2.30 AUD", "2.30", currency, "228 JPY → AUD · Offline FX"},
            {"76 yen to cad", "0.70 CAD", "0.70", currency, "76 JPY → CAD · Offline FX"},
            {"133 yen to eur", "0.80 EUR", "0.80", currency, "133 JPY → EUR · Offline FX"},
            {"551 yen to eur", "3.34 EUR", "3.34", currency, "551 JPY → EUR · Offline FX"},
            {"988 yen to gbp", "5.14 GBP", "5.14", currency, "988 JPY → GBP · Offline FX"},
            none("100 usd to xyz"),
            none("100 sek to usd"),
            none("nan usd to eur"),
        },
        now);
}

TEST(NaturalCalculatorEngine, WithoutAStoreCurrenciesFallThroughToUnits) {
    const NaturalCalculatorEngine engine(nullptr);
    EXPECT_FALSE(engine.evaluate("100 usd to eur", testing::utc(2025, 1, 1), "UTC").has_value());
    const auto pounds = engine.evaluate("5 pound to kg", testing::utc(2025, 1, 1), "UTC");
    ASSERT_TRUE(pounds.has_value());
    EXPECT_EQ(pounds->kind, CalculationKind::unit);
}

TEST_F(CalculatorTable, DatesInTheCallersZone) {
    expectRows(
        {
            {"ts 1700000000", "2023-11-14 22:13:20 UTC", "2023-11-14 22:13:20 UTC", date,
             "Unix Timestamp (s)"},
            {"unix 1700000000000", "2023-11-14 22:13:20 UTC", "2023-11-14 22:13:20 UTC", date,
             "Unix Timestamp (ms)"},
            {"TIMESTAMP 0", "1970-01-01 00:00:00 UTC", "1970-01-01 00:00:00 UTC", date, "Unix Timestamp (s)"},
            {"ts 1000000000000", "2001-09-09 01:46:40 UTC", "2001-09-09 01:46:40 UTC", date,
             "Unix Timestamp (ms)"},
            // Still seconds below 1e12 (as milliseconds it would be 2001): the year 33658.
            {"ts 999999999999", "33658-09-27 01:46:39 UTC", "33658-09-27 01:46:39 UTC", date,
             "Unix Timestamp (s)"},
            none("ts -999999999999"), // seconds too: the year -29719
            // From the first second of the year 1 in the proleptic Gregorian calendar; the year
            // field grows past four digits, but no era is shown for the years before.
            {"ts -62135596800", "0001-01-01 00:00:00 UTC", "0001-01-01 00:00:00 UTC", date,
             "Unix Timestamp (s)"},
            none("ts -62135596801"),
            {"ts 253402300799", "9999-12-31 23:59:59 UTC", "9999-12-31 23:59:59 UTC", date,
             "Unix Timestamp (s)"},
            {"ts 253402300800", "10000-01-01 00:00:00 UTC", "10000-01-01 00:00:00 UTC", date,
             "Unix Timestamp (s)"},
            // The Julian calendar would call this second 1582-10-04.
            {"ts -12219292801", "1582-10-14 23:59:59 UTC", "1582-10-14 23:59:59 UTC", date,
             "Unix Timestamp (s)"},
            {"days until 1582-10-05", "-161535 days", "-161535", date, "Days until 1582-10-05"},
            {"days since 0001-01-01", "739260 days", "739260", date, "Days since 0001-01-01"},
            none("days until 0000-12-31"),
            none("days until 10000-01-01"),
            {"days until 2025-01-15", "5 days", "5", date, "Days until 2025-01-15"},
            {"days since 2025-01-09", "1 day", "1", date, "Days since 2025-01-09"},
            {"days until 2025-01-09", "-1 day", "-1", date, "Days until 2025-01-09"},
            {"days until 2025-01-10", "0 days", "0", date, "Days until 2025-01-10"},
            {"Days Until 2026-01-10", "365 days", "365", date, "Days until 2026-01-10"},
            none("days until Jan 15"),
            none("days until 15.01.2025"),
            none("days until 2025-02-30"),
            none("ts abc"),
            none("ts"),
            none("ts 1e300"),
            none("ts nan"),
            none("ts inf"),
            none("tomorrow"),
            none("now"),
            none("today"),
        },
        now);
    // Ten thirty in the evening in UTC is already the next morning in Istanbul.
    expectRows(
        {
            {"days until 2025-01-15", "4 days", "4", date, "Days until 2025-01-15"},
            {"ts 0", "1970-01-01 02:00:00 GMT+2", "1970-01-01 02:00:00 GMT+2", date, "Unix Timestamp (s)"},
            {"ts 253402300799", "10000-01-01 02:59:59 GMT+3", "10000-01-01 02:59:59 GMT+3", date,
             "Unix Timestamp (s)"}, // already the year 10000 there
        },
        utc(2025, 1, 10, 22, 30), "Europe/Istanbul");
    expectRows({none("ts -62135596800")}, utc(2025, 1, 10), "America/New_York"); // still the year 0 there
}

// Where summer time starts at midnight the change day has no midnight: its start is the moment
// the clocks jump to. Berlin and New York change later in the night and are the controls.
TEST_F(CalculatorTable, DayCountsAndIsoDatesOnDaysWithoutAMidnight) {
    struct Zone {
        std::string name;
        std::string changeDay, dayBefore, twoDaysAfter;
        zelk::Date startOfChangeDay; // its first valid moment
    };
    const std::vector<Zone> zones{
        {"America/Santiago", "2024-09-08", "2024-09-07", "2024-09-10", utc(2024, 9, 8, 4)},
        {"America/Havana", "2024-03-10", "2024-03-09", "2024-03-12", utc(2024, 3, 10, 5)},
        {"Asia/Beirut", "2024-03-31", "2024-03-30", "2024-04-02", utc(2024, 3, 30, 22)},
        {"America/Sao_Paulo", "2018-11-04", "2018-11-03", "2018-11-06", utc(2018, 11, 4, 3)},
        {"Europe/Berlin", "2024-03-31", "2024-03-30", "2024-04-02", utc(2024, 3, 30, 23)},
        {"America/New_York", "2024-03-10", "2024-03-09", "2024-03-12", utc(2024, 3, 10, 5)},
    };
    using std::chrono::hours;
    const auto until = [](const std::string& day, const std::string& answer, const std::string& raw) {
        return AnswerRow{"days until " + day, answer, raw, date, "Days until " + day};
    };
    const auto since = [](const std::string& day, const std::string& answer, const std::string& raw) {
        return AnswerRow{"days since " + day, answer, raw, date, "Days since " + day};
    };
    for (const Zone& zone : zones) {
        SCOPED_TRACE(zone.name);
        // Nine in the morning of the change day, local time.
        expectRows({until(zone.changeDay, "0 days", "0"), until(zone.twoDaysAfter, "2 days", "2"),
                    since(zone.dayBefore, "1 day", "1"), since(zone.changeDay, "0 days", "0")},
                   zone.startOfChangeDay + hours(8), zone.name);
        // The day before, and the day after.
        expectRows({until(zone.changeDay, "1 day", "1"), until(zone.twoDaysAfter, "3 days", "3")},
                   zone.startOfChangeDay - hours(12), zone.name);
        expectRows({since(zone.changeDay, "1 day", "1"), since(zone.dayBefore, "2 days", "2")},
                   zone.startOfChangeDay + hours(32), zone.name);
        EXPECT_EQ(UnitAndCurrencyConverter::parseISODate(zone.changeDay, zone.name), zone.startOfChangeDay);
        EXPECT_EQ(UnitAndCurrencyConverter::parseISODate(zone.dayBefore, zone.name),
                  zone.startOfChangeDay - hours(24));
    }
}

// A pasted page after a keyword is refused before any parse: the date parser once took 11 s over
// a megabyte. The date evaluator refuses it within milliseconds; the rest of the chain, which
// reads every byte once, answers nothing for it either.
TEST_F(CalculatorTable, LongDateTextIsRefusedAtOnce) {
    for (const std::string keyword : {"days until ", "days since ", "ts ", "now + "}) {
        const std::string query = keyword + std::string(std::size_t{1} << 20, '1');
        std::optional<CalculationResult> direct;
        const auto use = zelk::test::measureResources(
            [&] { direct = UnitAndCurrencyConverter::evaluateDateExpression(query, now, "UTC"); });
        EXPECT_FALSE(direct.has_value()) << keyword;
        EXPECT_LT(use.seconds, zelk::test::boundSeconds(0.005)) << keyword;
        std::optional<CalculationResult> chained;
        const auto chain =
            zelk::test::measureResources([&] { chained = engine.evaluate(query, now, "UTC"); });
        EXPECT_FALSE(chained.has_value()) << keyword;
        EXPECT_LT(chain.seconds, zelk::test::boundSeconds(1.0)) << keyword;
    }
    EXPECT_FALSE(UnitAndCurrencyConverter::parseISODate(std::string(std::size_t{1} << 20, '2'), "UTC"));
    EXPECT_FALSE(UnitAndCurrencyConverter::parseISODate("2025-01-15" + std::string(40, ' '), "UTC"));
}

TEST_F(CalculatorTable, RelativeDatesUseCalendarArithmetic) {
    expectRows(
        {
            {"now + 1 month", "Fri, Feb 28, 2025", "2025-02-28", date, "ISO 2025-02-28"},
            {"now+1m", "Fri, Feb 28, 2025", "2025-02-28", date, "ISO 2025-02-28"},
            {"now - 1 month", "Tue, Dec 31, 2024", "2024-12-31", date, "ISO 2024-12-31"},
            {"today - 1 w", "Fri, Jan 24, 2025", "2025-01-24", date, "ISO 2025-01-24"},
            {"bugün + 2 hafta", "Fri, Feb 14, 2025", "2025-02-14", date, "ISO 2025-02-14"},
            {"Şimdi+3Gün", "Mon, Feb 3, 2025", "2025-02-03", date, "ISO 2025-02-03"},
            {"SIMDI + 1 yıl", "Sat, Jan 31, 2026", "2026-01-31", date, "ISO 2026-01-31"},
            {"now + 1 year", "Sat, Jan 31, 2026", "2026-01-31", date, "ISO 2026-01-31"},
            {"now + 1000 years", "Mon, Jan 31, 3025", "3025-01-31", date, "ISO 3025-01-31"},
            none("now + 3 hours"),
            none("now + 3.5 days"),
            none("now + 1317624576693539402 weeks"), // times 7 overflows 64 bits
            none("now + 99999999999999999999 days"),
            none("now + 9999999999 years"),
            // Years 1 to 9999 only, counted in the proleptic Gregorian calendar.
            {"today - 2024 years", "Wed, Jan 31, 0001", "0001-01-31", date, "ISO 0001-01-31"},
            none("today - 2025 years"),
            none("today - 2100 years"),
            {"today + 7974 years", "Sun, Jan 31, 9999", "9999-01-31", date, "ISO 9999-01-31"},
            none("today + 7975 years"),
            none("today + 100000000 months"),
            none("now - 100000000 months"),
            none("now + 2147483647 days"),
            {"now - 450 years", "Fri, Jan 31, 1575", "1575-01-31", date, "ISO 1575-01-31"},
            {"now - 200000 days", "Tue, Jul 3, 1477", "1477-07-03", date, "ISO 1477-07-03"},
            {"now - 739281 days", "Mon, Jan 1, 0001", "0001-01-01", date, "ISO 0001-01-01"},
            none("now - 739282 days"),
            none("now + \u0663 days"),
        },
        utc(2025, 1, 31, 10));
}

TEST_F(CalculatorTable, ChainOrderDecidesBetweenEvaluators) {
    // "pound" is sterling before it is a mass; a connector the converters refuse falls through.
    const auto sterling = engine.evaluate("5 pound to eur", now, "UTC");
    ASSERT_TRUE(sterling.has_value());
    EXPECT_EQ(sterling->kind, CalculationKind::currency);
    EXPECT_EQ(engine.evaluate("255 to hex", now, "UTC")->kind, CalculationKind::base);
    EXPECT_EQ(engine.evaluate("now + 3 days", now, "UTC")->kind, CalculationKind::date);
    EXPECT_EQ(engine.evaluate("sha256 hello", now, "UTC")->kind, CalculationKind::developerTool);
    EXPECT_EQ(engine.evaluate("sha256 hello", now, "UTC")->formattedAnswer,
              "2cf24dba5fb0a30e26e83b2ac5b9e29e1b161e5c1fa7425e73043362938b9824");
    // Splits at " to ", converts nowhere, and is then read as a percentage phrase.
    const auto phrase = engine.evaluate("10% of 50 to 60", now, "UTC");
    EXPECT_EQ(phrase, std::nullopt) << describe(phrase);
    const auto percent = engine.evaluate("10 + 5% to", now, "UTC");
    EXPECT_EQ(percent, std::nullopt) << describe(percent);
}

TEST(NaturalCalculatorEngine, PlugsIntoTheSearchThroughItsCalculatorInterface) {
    auto store = std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD());
    const NaturalCalculatorEngine engine(store);
    const LauncherCalculator& calculator = engine;
    const auto result = calculator.evaluate("2 + 2 * 10", testing::utc(2025, 1, 1), "UTC");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->formattedAnswer, "22");
    EXPECT_EQ(engine.currencyStore(), store);
}

} // namespace
} // namespace zelkora

namespace zelkora {
namespace {

// The formatters are shared and re-configured per call (fraction digits, time zone); answers from
// many threads at once must still each carry their own settings.
TEST(NaturalCalculatorEngine, ConcurrentQueriesKeepTheirOwnFormatting) {
    auto store = std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD());
    const NaturalCalculatorEngine engine(store);
    struct Expectation {
        const char* query;
        const char* zone;
        const char* answer;
    };
    const std::vector<Expectation> expectations{
        {"1/3", "UTC", "0.333333"},
        {"1 + 33.333%", "UTC", "1.3333"},
        {"$100 in try", "UTC", "3,450.00 TRY"},
        {"50 eur to jpy", "UTC", "8,261 JPY"},
        {"ts 0", "UTC", "1970-01-01 00:00:00 UTC"},
        {"ts 0", "Europe/Istanbul", "1970-01-01 02:00:00 GMT+2"},
        {"now + 1 month", "America/New_York", "Fri, Feb 28, 2025"},
    };
    const zelk::Date now = testing::utc(2025, 1, 31, 10);
    std::atomic<int> mismatches{0};
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < 6; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                const Expectation& e = expectations[(t + static_cast<std::size_t>(i)) % expectations.size()];
                const auto result = engine.evaluate(e.query, now, e.zone);
                if (!result || result->formattedAnswer != e.answer) {
                    ++mismatches;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches.load(), 0);
}

} // namespace
} // namespace zelkora

namespace zelkora {
namespace {

TEST(UnitAndCurrencyConverter, WholeQueryFormsSplitAndTrimThemselves) {
    using namespace UnitAndCurrencyConverter;
    const CurrencyRateStore store(CurrencyRateStore::fallbackRatesPerUSD());
    const auto hex = evaluateBaseConversion("  255 to hex\n");
    ASSERT_TRUE(hex.has_value());
    EXPECT_EQ(hex->expression, "255 to hex");
    EXPECT_EQ(hex->formattedAnswer, "0xFF");
    const auto miles = evaluateUnitConversion(" 5 km to mi ");
    ASSERT_TRUE(miles.has_value());
    EXPECT_EQ(miles->expression, "5 km to mi");
    EXPECT_EQ(miles->formattedAnswer, "3.1069 mi");
    const auto euros = evaluateCurrencyConversion("\t100 usd to eur", store);
    ASSERT_TRUE(euros.has_value());
    EXPECT_EQ(euros->expression, "100 usd to eur");
    EXPECT_EQ(euros->formattedAnswer, "92.00 EUR");
    EXPECT_FALSE(evaluateUnitConversion("5 km").has_value());
    EXPECT_FALSE(evaluateCurrencyConversion("100 usd", store).has_value());
    EXPECT_EQ(splitConversionClause("5 ft in in"), (ConversionClause{"5 ft", "in"}));
    EXPECT_EQ(splitConversionClause("a to b to c"), (ConversionClause{"a to b", "c"}));
    EXPECT_FALSE(splitConversionClause("5km->mi").has_value());
    EXPECT_FALSE(splitConversionClause(" to mi").has_value());
}

} // namespace
} // namespace zelkora

namespace zelkora {
namespace {

class NoSuiteCommands final : public LauncherSuiteCatalog {
  public:
    std::vector<SuiteBusActionDescriptor>
    availableActions(std::span<const IndexedApplication>) const override {
        return {};
    }
};

TEST(NaturalCalculatorEngine, AnswersInThePaletteSearch) {
    const NaturalCalculatorEngine engine(
        std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD()));
    const NoSuiteCommands suite;
    const auto output =
        PaletteSearchCoordinator::search("100 usd to eur", std::nullopt, {}, {}, {}, {}, LaunchConfig{},
                                         engine, suite, testing::utc(2025, 1, 10), 24, "UTC");
    ASSERT_TRUE(output.calculation.has_value());
    EXPECT_EQ(output.calculation->formattedAnswer, "92.00 EUR");
    EXPECT_EQ(output.calculation->kind, CalculationKind::currency);
}

} // namespace
} // namespace zelkora
