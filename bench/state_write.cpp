// Encoding and writing the launcher's state with 3,000, 30,000 and 60,000 recency records, the
// way every launch saves it; and the export a user runs from the command line. Both must grow
// linearly with the records (the encoder once appended each record with a search of those before
// it). Figures are per save.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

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
