// Title matches per second of the fuzzy matcher over application-like names.
#include <array>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ZelkoraCore/Search/FuzzyMatchEngine.hpp"

namespace {

std::vector<std::string> applicationTitles(std::size_t count) {
    static constexpr std::array<const char*, 24> words{
        "Visual", "Studio", "Code",    "Activity", "Monitor", "Calculator", "Terminal", "Photo",
        "Editor", "Music",  "Player",  "Disk",     "Utility", "System",     "Settings", "Mail",
        "Notes",  "Web",    "Browser", "Archive",  "Manager", "Çöp",        "Sistem",   "Görüntü"};
    std::vector<std::string> titles;
    titles.reserve(count);
    unsigned state = 12345;
    auto next = [&state] {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    };
    for (std::size_t i = 0; i < count; ++i) {
        std::string title;
        const unsigned parts = 1 + next() % 3;
        for (unsigned p = 0; p < parts; ++p) {
            if (p > 0) {
                title += ' ';
            }
            title += words[next() % words.size()];
        }
        title += ' ' + std::to_string(i % 97);
        titles.push_back(std::move(title));
    }
    return titles;
}

const std::array<const char*, 6> queries{"c", "mo", "sys", "code", "photo", "musicp"};

void BM_FuzzyTitleMatches(benchmark::State& state) {
    const auto titles = applicationTitles(10'000);
    const zelkora::FuzzyMatchEngine::PreparedQuery query(queries[static_cast<std::size_t>(state.range(0))]);
    for (auto _ : state) {
        for (const auto& title : titles) {
            benchmark::DoNotOptimize(zelkora::FuzzyMatchEngine::match(query, title, 0.5));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(titles.size()));
    state.SetLabel(queries[static_cast<std::size_t>(state.range(0))]);
}
BENCHMARK(BM_FuzzyTitleMatches)->DenseRange(0, 5);

} // namespace
