// Building the application index of a large installation: 40,000 applications in a temporary
// home, half desktop entries and half .app bundles, named as the outside app benchmark names them.
// ZELK_BENCH_APPS sets another count. Besides the time, each run reports what the index keeps on
// the heap per application, and the main thread's share of taking a new index in.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <malloc.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "ZelkoraCore/Apps/AppIndexerService.hpp"
#include "GeneratedApps.hpp"

namespace {

namespace fs = std::filesystem;
using namespace zelkora;

class Installation {
  public:
    Installation() : root_(fs::temp_directory_path() / ("zelk-app-index-" + std::to_string(::getpid()))) {
        const int count = zelk::bench::configuredAppCount(40000);
        zelk::bench::writeGeneratedApps(entries(), bundlesFolder(), count, count / 2);
    }
    ~Installation() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    fs::path entries() const { return root_ / "share/applications"; }
    fs::path bundlesFolder() const { return root_ / "Applications"; }

    std::vector<IndexedApplication> scan() const {
        return AppIndexerService::scanApplications({bundlesFolder()}, {entries()});
    }

  private:
    fs::path root_;
};

const Installation& installation() {
    static const Installation made;
    return made;
}

std::size_t heapInUse() {
    return mallinfo2().uordblks;
}

// The whole scan as the worker thread runs it, with what its result keeps on the heap.
void BM_ScanInstallation(benchmark::State& state) {
    const Installation& home = installation();
    std::size_t apps = 0;
    double retained = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto scanned = home.scan();
        retained = static_cast<double>(heapInUse() - before);
        apps = scanned.size();
        benchmark::DoNotOptimize(scanned);
    }
    state.counters["apps"] = static_cast<double>(apps);
    state.counters["retained_bytes_per_app"] = apps > 0 ? retained / static_cast<double>(apps) : 0;
}
BENCHMARK(BM_ScanInstallation)->Unit(benchmark::kMillisecond)->Iterations(3);

// The program keys of every indexed application, worked out once per new index to tell which of
// them run.
void BM_RunningAppKeys(benchmark::State& state) {
    const auto scanned = installation().scan();
    double retained = 0;
    for (auto _ : state) {
        const std::size_t before = heapInUse();
        auto keys = AppIndexerService::runningAppKeys(scanned);
        retained = static_cast<double>(heapInUse() - before);
        benchmark::DoNotOptimize(keys);
    }
    state.counters["apps"] = static_cast<double>(scanned.size());
    state.counters["retained_bytes_per_app"] = retained / static_cast<double>(scanned.size());
}
BENCHMARK(BM_RunningAppKeys)->Unit(benchmark::kMillisecond)->Iterations(3);

// One look at the process table with the keys known and the processes remembered: what the
// five-second poll costs on the main thread.
void BM_RunningAppsPoll(benchmark::State& state) {
    const auto apps = installation().scan();
    const auto keys = AppIndexerService::runningAppKeys(apps);
    AppIndexerService::ProcessProgramMemo memo;
    (void)AppIndexerService::runningBundleIDs(keys, apps, memo);
    for (auto _ : state) {
        auto running = AppIndexerService::runningBundleIDs(keys, apps, memo);
        benchmark::DoNotOptimize(running);
    }
}
BENCHMARK(BM_RunningAppsPoll)->Unit(benchmark::kMillisecond);

} // namespace
