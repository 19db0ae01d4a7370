// The palette search as the resident app runs it over a large index: the real calculator and suite
// catalog, the default snippets and web shortcuts, and the applications scanned from a temporary
// home laid out as the outside app benchmark lays it out (40,000 applications by default: half
// desktop entries, half .app bundles; ZELK_BENCH_APPS sets another count), with recency records
// for 300 of them. Each query is timed as the controller runs it: one search per keystroke, and
// the empty query at each opening of the palette.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "ZelkoraCore/Apps/AppIndexerService.hpp"
#include "ZelkoraCore/Calculator/NaturalCalculatorEngine.hpp"
#include "ZelkoraCore/Search/PaletteSearchCoordinator.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"
#include "ZelkoraCore/Suite/SuiteCommandCatalog.hpp"
#include "GeneratedApps.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zelkora;

zelk::Date benchNow() { return zelk::dateFromSecondsSince1970(1'800'000'000); }

// The app keeps a new index with each application's texts made one after the other, in list
// order, as a search then reads them.
std::vector<IndexedApplication> packedLikeTheApp(const std::vector<IndexedApplication>& scanned) {
    std::vector<IndexedApplication> packed;
    packed.reserve(scanned.size());
    for (const auto& app : scanned) {
        std::string name = app.name;
        std::string bundleID = app.bundleID;
        std::string path = app.path;
        packed.emplace_back(std::move(name), std::move(bundleID), std::move(path), std::string(app.version),
                            app.isQuorraApp);
    }
    return packed;
}

struct Index {
    std::vector<IndexedApplication> apps;
    std::vector<TextExpansionSnippet> snippets = LaunchStore::defaultSnippets();
    std::vector<WebSearchShortcut> webs = LaunchStore::defaultWebSearches();
    FrecencyTable frecency;
    LaunchConfig config;
    NaturalCalculatorEngine calculator{std::make_shared<CurrencyRateStore>(CurrencyRateStore::fallbackRatesPerUSD())};
    SuiteCommandCatalogSource suite;

    Index() {
        const fs::path root = fs::temp_directory_path() / ("zelk-palette-search-" + std::to_string(::getpid()));
        const int count = zelk::bench::configuredAppCount(40000);
        const fs::path entries = root / "share/applications";
        const fs::path bundleFolder = root / "Applications";
        zelk::bench::writeGeneratedApps(entries, bundleFolder, count, count > 2000 ? count / 2 : 0);
        std::ofstream(entries / "org.example.Calendar.desktop")
            << "[Desktop Entry]\nType=Application\nName=Calendar\nExec=true\n";
        apps = packedLikeTheApp(AppIndexerService::scanApplications({bundleFolder}, {entries}));
        std::error_code ec;
        fs::remove_all(root, ec);
        // Some applications used now and then, at every age the recency weight tells apart.
        for (std::size_t i = 0; i < apps.size() && i < 300 * 131; i += 131) {
            const auto hoursAgo = static_cast<double>((i / 131) % 5) * 200.0;
            frecency[apps[i].frecencyKey()] =
                FrecencyRecord{static_cast<std::int64_t>(1 + i % 7), zelk::addingSeconds(benchNow(), -hoursAgo * 3600)};
        }
        config.language = zelk::ZelkLanguage::en;
        searchIndex = PaletteSearchIndex(apps);
    }

    PaletteSearchIndex searchIndex;

    PaletteSearchOutput search(const std::string& query, bool indexed) const {
        return PaletteSearchCoordinator::search(query, std::nullopt, apps, snippets, webs, frecency, config, calculator,
                                                suite, benchNow(), 24, "UTC", indexed ? &searchIndex : nullptr);
    }
};

const Index& index() {
    static const Index made;
    return made;
}

const std::vector<std::string>& queries() {
    // Then the keys of typing "delta 1234" (the generated names end in numbers), a lone digit, a
    // space, a calculation and a letter most names hold.
    static const std::vector<std::string> all{
        "",        "a",        "az",        "calen",     "zephyr",     "ber", "ümb", "atlas beacon 1",
        "d",       "delta",    "delta ",    "delta 1",   "delta 12",   "delta 123",  "delta 1234",
        "1",       " ",        "2+2*3",     "e"};
    return all;
}

// Searches for the query that the benchmark's argument picks, with or without the index.
void searchRepeatedly(benchmark::State& state, bool indexed) {
    const Index& idx = index();
    const std::string& query = queries()[static_cast<std::size_t>(state.range(0))];
    std::size_t rows = 0;
    for (auto _ : state) {
        auto output = idx.search(query, indexed);
        rows = output.items.size();
        benchmark::DoNotOptimize(output);
    }
    state.SetLabel("\"" + query + "\"");
    state.counters["apps"] = static_cast<double>(idx.apps.size());
    state.counters["rows"] = static_cast<double>(rows);
}

// As the app searches: with the index it keeps for its applications.
void BM_PaletteSearchIndexed(benchmark::State& state) { searchRepeatedly(state, true); }
BENCHMARK(BM_PaletteSearchIndexed)
    ->DenseRange(0, static_cast<int>(queries().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Without the index, as a caller that keeps none (the command-line tool, tests).
void BM_PaletteSearchPlain(benchmark::State& state) { searchRepeatedly(state, false); }
BENCHMARK(BM_PaletteSearchPlain)
    ->DenseRange(0, static_cast<int>(queries().size()) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Making the index, once per new list of applications.
void BM_PaletteSearchIndexBuild(benchmark::State& state) {
    const Index& idx = index();
    for (auto _ : state) {
        PaletteSearchIndex built(idx.apps);
        benchmark::DoNotOptimize(built);
    }
    state.counters["apps"] = static_cast<double>(idx.apps.size());
}
BENCHMARK(BM_PaletteSearchIndexBuild)->Unit(benchmark::kMillisecond);

} // namespace
