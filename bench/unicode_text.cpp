// The fuzzy matcher and the calculator split, trim and fold the query on every keystroke.
#include <benchmark/benchmark.h>

#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace {

const std::string kAscii = "  Visual Studio Code 1.95 ";
const std::string kTurkish = "  \xC4\xB0stanbul \xC5\x9F"
                             "ehir rehberi \xC3\xA7"
                             "ay ";

void graphemesOf(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelk::unicode::graphemes(text));
    }
}

void trimOf(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelk::unicode::trimWhitespaceAndNewlines(text));
    }
}

void foldOf(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelk::unicode::fold(text, true, true));
    }
}

} // namespace

BENCHMARK_CAPTURE(graphemesOf, ascii, kAscii);
BENCHMARK_CAPTURE(graphemesOf, turkish, kTurkish);
BENCHMARK_CAPTURE(trimOf, ascii, kAscii);
BENCHMARK_CAPTURE(trimOf, turkish, kTurkish);
BENCHMARK_CAPTURE(foldOf, ascii, kAscii);
BENCHMARK_CAPTURE(foldOf, turkish, kTurkish);
