#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CalculatorTestSupport.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"

namespace zelkora {
namespace {

const std::vector<std::string> fragments{
    "1",        "42",       "0.5",    ".5",     "1e308",       "1e-400",      "9999999999999999999999",
    "_",        "-",        "+",      "*",      "/",           "^",           "%",
    "(",        ")",        " ",      "\t",     "\n",          "pi",          "e",
    "sqrt(",    "log",      "round(", "×",      "÷",           "−",           "π",
    " to ",     " in ",     " as ",   " -> ",   " => ",        "km",          "mi",
    "°F",       "°c",       "gb",     "$",      "€",           "₺",           "¥",
    "usd",      "eur",      "yen",    "pound",  "hex",         "bin",         "0x",
    "0b",       "-0x",      "ts ",    "unix ",  "days until ", "days since ", "2025-01-31",
    "now",      "bugün",    "Şimdi",  " + ",    " - ",         "month",       "weeks",
    "yıl",      "uuid",     "b64 ",   "unb64 ", "sha256 ",     "url ",        "unurl ",
    "%zz",      "color ",   "#abc",   "pass ",  "slug ",       "len ",        "json ",
    "{\"a\":[", "]}",       "of ",    "NaN",    "inf",         "\u0663",      "\u00BD",
    "²",        "👍🏽", "\u0301", "\x01",   "\x7f",        "\xff",        "\xc3",
    "\xe2\x82", "\0",       "Safari", "İ",      "ı",
};

std::string randomQuery(std::mt19937_64& random) {
    std::uniform_int_distribution<std::size_t> pieces(1, 12);
    std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
    std::string query;
    const std::size_t count = pieces(random);
    for (std::size_t i = 0; i < count; ++i) {
        query += fragments[pick(random)];
    }
    return query;
}

std::string mutated(std::string query, std::mt19937_64& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::uniform_int_distribution<int> action(0, 3);
    const int edits = 1 + action(random);
    for (int i = 0; i < edits && !query.empty(); ++i) {
        const std::size_t at = std::uniform_int_distribution<std::size_t>(0, query.size() - 1)(random);
        switch (action(random)) {
        case 0:
            query[at] = static_cast<char>(byte(random));
            break;
        case 1:
            query.erase(at, 1);
            break;
        case 2:
            query.insert(at, 1, static_cast<char>(byte(random)));
            break;
        default:
            query.insert(at, query.substr(0, at));
            break;
        }
    }
    return query;
}

void expectSaneAnswer(const NaturalCalculatorEngine& engine, const std::string& query, zelk::Date now) {
    const auto result = engine.evaluate(query, now, "Europe/Istanbul");
    if (!result) {
        return;
    }
    EXPECT_TRUE(zelk::unicode::isValidUtf8(query)) << "answered ill-formed text";
    EXPECT_EQ(result->expression, zelk::unicode::trimWhitespaceAndNewlines(query));
    EXPECT_FALSE(result->expression.empty());
    for (const std::string* field : {&result->formattedAnswer, &result->rawCopyValue, &result->detail}) {
        EXPECT_TRUE(zelk::unicode::isValidUtf8(*field)) << query;
    }
    // Developer tools echo their argument; every other answer is made of numbers and fixed words.
    if (result->kind != CalculationKind::developerTool) {
        for (const std::string* field : {&result->formattedAnswer, &result->rawCopyValue}) {
            EXPECT_EQ(field->find("nan"), std::string::npos) << query << " -> " << *field;
            EXPECT_EQ(field->find("inf"), std::string::npos) << query << " -> " << *field;
            EXPECT_EQ(field->find("∞"), std::string::npos) << query << " -> " << *field;
        }
        EXPECT_EQ(engine.evaluate(query, now, "Europe/Istanbul"), result) << "not deterministic: " << query;
    }
}

TEST(CalculatorFuzz, RandomAndMutatedQueriesNeverCrashAndAnswerSanely) {
    auto store = std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD());
    const NaturalCalculatorEngine engine(store);
    const zelk::Date now = testing::utc(2025, 1, 31, 10);
    const std::vector<std::string> seeds{
        "2 + 2 * 10",   "20% of 150",    "200 + 10%",      "255 to hex",
        "5 km to mi",   "$100 in try",   "ts 1700000000",  "days until 2025-12-31",
        "now + 3 days", "color #7C3AED", "json {\"a\":1}", "unb64 aGVsbG8",
        "sqrt(144)+2^5"};
    std::mt19937_64 random(20251221);
    int answered = 0;
    for (int i = 0; i < 4000; ++i) {
        const std::string query = randomQuery(random);
        expectSaneAnswer(engine, query, now);
        answered += engine.evaluate(query, now, "UTC").has_value() ? 1 : 0;
    }
    for (int i = 0; i < 3000; ++i) {
        expectSaneAnswer(engine, mutated(seeds[static_cast<std::size_t>(i) % seeds.size()], random), now);
    }
    // The generator reaches the evaluators, not only their early rejections.
    EXPECT_GT(answered, 100);
}

TEST(CalculatorFuzz, HostileShapesAreRefusedQuickly) {
    auto store = std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD());
    const NaturalCalculatorEngine engine(store);
    const zelk::Date now = testing::utc(2025, 1, 31, 10);
    std::string alternating;
    for (int i = 0; i < 5000; ++i) {
        alternating += "1+" + std::string(20, '1');
    }
    const std::vector<std::string> hostile{
        std::string(100000, '('),
        std::string(50000, '(') + "1" + std::string(50000, ')'),
        std::string(100000, '-') + "1",
        std::string(400, '9') + " to hex",
        std::string(400, '9') + " km to mi",
        "1e999999 km to mi",
        "2^2^2^2^2^2^2^2^2",
        alternating + "%",
        alternating + " + 5%",
        "now + " + std::string(400, '9') + " days",
        "ts " + std::string(400, '9'),
        "json " + std::string(200000, '{'),
        "len " + std::string(100000, 'a'),
        std::string(100000, '%'),
        std::string(100000, ' ') + "1+1",
    };
    for (const std::string& query : hostile) {
        expectSaneAnswer(engine, query, now);
    }
    EXPECT_EQ(engine.evaluate(std::string(100000, ' ') + "1+1", now, "UTC")->formattedAnswer, "2");
}

} // namespace
} // namespace zelkora
