// One palette search over a large installation: 2,000 applications, the system commands, 50
// snippets, 20 web shortcuts and recency records for 500 items.
#include <array>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ZelkoraCore/Search/PaletteSearchCoordinator.hpp"

namespace {

using namespace zelkora;

class NoCalculator : public LauncherCalculator {
public:
    std::optional<CalculationResult> evaluate(std::string_view, zelk::Date, const std::string&) const override {
        return std::nullopt;
    }
};

class NoSuiteCommands : public LauncherSuiteCatalog {
public:
    std::vector<SuiteBusActionDescriptor> availableActions(std::span<const IndexedApplication>) const override {
        return {};
    }
};

zelk::crypto::Uuid numbered(unsigned n) {
    zelk::crypto::Uuid id;
    id.bytes[14] = static_cast<std::uint8_t>(n >> 8);
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return id;
}

struct Corpus {
    std::vector<IndexedApplication> apps;
    std::vector<TextExpansionSnippet> snippets;
    std::vector<WebSearchShortcut> webs;
    FrecencyTable frecency;
    LaunchConfig config;

    Corpus() {
        static constexpr std::array<const char*, 20> words{
            "Visual", "Studio", "Code",  "Activity", "Monitor", "Calculator", "Terminal", "Photo", "Editor", "Music",
            "Player", "Disk",   "Cloud", "System",   "Backup",  "Mail",       "Notes",    "Web",   "Chat",   "Zelk"};
        const zelk::Date now = zelk::dateFromSecondsSince1970(1'800'000'000);
        for (unsigned i = 0; i < 2000; ++i) {
            std::string name = std::string(words[i % 20]) + " " + words[(i / 20) % 20] + " " + std::to_string(i);
            std::string id = "org.example." + std::to_string(i);
            apps.emplace_back(name, id, "/usr/share/applications/" + id + ".desktop", "1.0", i % 50 == 0);
            if (i < 450) {
                frecency[apps.back().frecencyKey()] = FrecencyRecord{1 + i % 9, now};
            }
        }
        for (unsigned i = 0; i < 50; ++i) {
            snippets.push_back({numbered(i), ";s" + std::to_string(i), "Snippet " + std::to_string(i),
                                "Template {{date}} " + std::to_string(i), 0, true});
            if (i < 30) {
                frecency[snippets.back().frecencyKey()] = FrecencyRecord{2, now};
            }
        }
        for (unsigned i = 0; i < 20; ++i) {
            webs.push_back({numbered(100 + i), "k" + std::to_string(i), "Search Site " + std::to_string(i),
                            "https://site" + std::to_string(i) + ".test/?q={query}"});
            frecency[webs.back().frecencyKey()] = FrecencyRecord{3, now};
        }
        config.language = zelk::ZelkLanguage::en;
    }
};

const std::array<const char*, 6> queries{"c", "mo", "sys", "code", "photo", "musicp"};

void BM_PaletteSearch(benchmark::State& state) {
    static const Corpus corpus;
    const NoCalculator calculator;
    const NoSuiteCommands suite;
    const zelk::Date now = zelk::dateFromSecondsSince1970(1'800'000'000);
    const char* query = queries[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        benchmark::DoNotOptimize(PaletteSearchCoordinator::search(query, std::nullopt, corpus.apps, corpus.snippets,
                                                                  corpus.webs, corpus.frecency, corpus.config,
                                                                  calculator, suite, now, 24, "UTC"));
    }
    state.SetLabel(query);
}
BENCHMARK(BM_PaletteSearch)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
