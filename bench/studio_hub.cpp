// Typing into the suite hub's filter over a large installation: 2,000 other applications and 20
// suite apps. Each iteration is one keystroke's work: both filtered lists for the text typed so
// far, the suite cards and the (at most 24) grid tiles, as the page recomputes them.
#include <array>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ZelkoraApp/ViewModels/Studio/SuiteHubRules.hpp"

namespace {

using namespace zelkora;

struct Installation {
    std::vector<IndexedApplication> suite;
    std::vector<IndexedApplication> others;
};

const Installation& installation() {
    static const Installation apps = [] {
        Installation made;
        const std::array<const char*, 20> first{"Calendar", "Files", "Text", "Photo", "Music", "Video", "Mail",
                                                "Chat", "Note", "Code", "Image", "Sound", "Disk", "System",
                                                "Network", "Font", "Game", "Office", "Clock", "Map"};
        const std::array<const char*, 10> second{"Editor", "Viewer", "Manager", "Studio", "Player",
                                                 "Monitor", "Browser", "Tool", "Center", "Pro"};
        for (int i = 0; i < 2000; ++i) {
            const std::string name = std::string(first[static_cast<std::size_t>(i % 20)]) + " " +
                                     second[static_cast<std::size_t>((i / 20) % 10)] + " " + std::to_string(i / 200);
            made.others.emplace_back(name, "org.example.app" + std::to_string(i), "/apps/" + std::to_string(i),
                                     "1.0", false);
        }
        for (int i = 0; i < 20; ++i) {
            made.suite.emplace_back("Zelk App " + std::to_string(i), "com.halvero.zelkapp" + std::to_string(i),
                                    "/suite/" + std::to_string(i), "2.0", true);
        }
        return made;
    }();
    return apps;
}

// The state argument is how many letters of the word have been typed.
void BM_HubFilterKeystroke(benchmark::State& state) {
    const Installation& apps = installation();
    const std::string word = "calendar editor";
    const std::string typed = word.substr(0, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        auto suite = SuiteHubRules::filteredQuorraApps(apps.suite, typed);
        auto grid = SuiteHubRules::filteredMacApps(apps.others, typed);
        const bool open = SuiteHubRules::isMacGridVisible(false, typed);
        benchmark::DoNotOptimize(suite);
        benchmark::DoNotOptimize(grid);
        benchmark::DoNotOptimize(open);
    }
}
BENCHMARK(BM_HubFilterKeystroke)->DenseRange(1, 15, 2)->Unit(benchmark::kMicrosecond);

} // namespace
