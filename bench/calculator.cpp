#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "ZelkoraCore/Calculator/CurrencyRateStore.hpp"
#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"

// One benchmark per query, named "<kind>/<query>", so that every query's own time shows and the
// median of a kind can be read off the list.
namespace {

using zelkora::CurrencyRateStore;
using zelkora::NaturalCalculatorEngine;

const NaturalCalculatorEngine& engine() {
    static const NaturalCalculatorEngine shared(
        std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD()));
    return shared;
}

void evaluateQuery(benchmark::State& state, const std::string& query) {
    const zelk::Date now = std::chrono::system_clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine().evaluate(query, now, "Europe/Istanbul"));
    }
}

const std::vector<std::pair<std::string, std::vector<std::string>>>& queriesByKind() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> table{
        // What the palette sees most: application names and words that are no calculation.
        {"none",
         {"Safari", "Slack", "Terminal", "Notes", "Discord", "spotify", "Visual Studio Code", "term",
          "System Settings", "firefox", "d", "s", "Activity Monitor", "Türkçe klavye", "unity hub",
          "today's notes", "now playing"}},
        {"math", {"2 + 2 * 10", "sqrt(144) + 2^5", "1/3", "(1+2)(3+4)", "2pi", "round(2.5) * 1e3"}},
        {"percentage", {"20% of 150", "200 + 10%", "1850 - 18%", "10 - 5 - 10%", "% 20 of 150"}},
        {"base", {"255 to hex", "0xff to dec", "42 to bin", "8 to octal"}},
        {"unit", {"5 km to mi", "100 °F to °C", "2.5 gb to mb", "(2+3) km to m", "24 px to rem"}},
        {"currency",
         {"100 usd to eur", "$100 in try", "50 eur to jpy", "€50 to gbp", "100 dollars in euros"}},
        {"date",
         {"ts 1700000000", "days until 2025-12-31", "now + 3 days", "bugün + 2 hafta", "now + 1 month"}},
        {"developerTool",
         {"sha256 hello", "b64 hello", "color #7C3AED", "url a b&c", "len héllo wörld", "json {\"b\":1}",
          "uuid", "pass 20", "slug İstanbul Çarşı"}},
    };
    return table;
}

const bool registered = [] {
    for (const auto& [kind, queries] : queriesByKind()) {
        for (const std::string& query : queries) {
            benchmark::RegisterBenchmark((kind + "/" + query).c_str(), evaluateQuery, query);
        }
    }
    return true;
}();

} // namespace
