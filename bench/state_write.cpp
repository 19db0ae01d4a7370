// Encoding and writing the launcher's state with 3,000, 30,000 and 60,000 recency records, the
// way every launch saves it; and the export a user runs from the command line. Both must grow
// linearly with the records (the encoder once appended each record with a search of those before
// it). Figures are per save. The app encodes and writes on a saver thread; what its main thread
// pays for a save is the copy of the state it hands over, measured by itself.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "ZelkoraCore/Store/LaunchStateSaver.hpp"
#include "ZelkoraCore/Store/LaunchStore.hpp"

namespace {

namespace fs = std::filesystem;

zelkora::LaunchPersistedState stateWithRecords(std::int64_t records) {
    zelkora::LaunchPersistedState state = zelkora::LaunchStore::defaultState();
    const zelk::Date used = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    for (std::int64_t i = 0; i < records; ++i) {
        state.frecency.insert_or_assign("app:com.example.generated.app" + std::to_string(i),
                                        zelkora::FrecencyRecord{i % 97 + 1, used});
    }
    return state;
}

fs::path scratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    fs::path folder = fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") /
                      ("zelkora-bench-state-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    return folder;
}

void BM_StateEncode(benchmark::State& state) {
    const auto persisted = stateWithRecords(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelkora::LaunchStore::encodeBackupJSON(persisted).size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StateEncode)->Arg(3'000)->Arg(30'000)->Arg(60'000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_StateSave(benchmark::State& state) {
    const auto persisted = stateWithRecords(state.range(0));
    const fs::path folder = scratchFolder();
    const zelkora::LaunchStore store(folder);
    for (auto _ : state) {
        auto saved = store.save(persisted);
        if (!saved) {
            state.SkipWithError(saved.error().what());
            break;
        }
    }
    state.SetComplexityN(state.range(0));
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_StateSave)->Arg(3'000)->Arg(30'000)->Arg(60'000)->Unit(benchmark::kMillisecond)->Complexity();

// The main thread's share of a save from the app: the copy of the state handed to the saver and
// the hand-over itself. The saver writes to the scratch folder meanwhile; its waits are not counted.
void BM_StateSaveMainThreadShare(benchmark::State& state) {
    const auto persisted = stateWithRecords(state.range(0));
    const fs::path folder = scratchFolder();
    const zelkora::LaunchStore store(folder);
    {
        zelkora::LaunchStateSaver saver([&](const zelkora::LaunchPersistedState& s) { return store.save(s); }, {});
        for (auto _ : state) {
            benchmark::DoNotOptimize(saver.submit(zelkora::LaunchPersistedState{
                persisted.config, persisted.snippets, persisted.webSearches, persisted.frecency}));
            state.PauseTiming();
            (void)saver.flush();
            state.ResumeTiming();
        }
    }
    state.SetComplexityN(state.range(0));
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_StateSaveMainThreadShare)
    ->Arg(3'000)
    ->Arg(30'000)
    ->Arg(60'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_StateExport(benchmark::State& state) {
    const auto persisted = stateWithRecords(state.range(0));
    const fs::path folder = scratchFolder();
    const zelkora::LaunchStore store(folder);
    for (auto _ : state) {
        store.exportBackup(persisted, folder / "backup.json");
    }
    state.SetComplexityN(state.range(0));
    std::error_code ec;
    fs::remove_all(folder, ec);
}
BENCHMARK(BM_StateExport)->Arg(3'000)->Arg(30'000)->Arg(60'000)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
