// Appending an entry, redaction included, is one small file append.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "Zelkbase/Logging/ZelkAppLogger.hpp"

namespace {

namespace fs = std::filesystem;

struct LogHome {
    LogHome() {
        std::string pattern = (fs::temp_directory_path() / "zelk-bench-XXXXXX").string();
        root = ::mkdtemp(pattern.data());
    }
    ~LogHome() {
        std::error_code error;
        fs::remove_all(root, error);
    }
    fs::path root;
};

zelk::ZelkAppVersion version() { return zelk::ZelkAppVersion{"0.1.0", "1"}; }

const std::string kMessage =
    "suite command sent to ZelkVito with Authorization: Bearer abcdefghijklmnop and token=secret123, "
    R"(payload {"password": "hunter2", "mode": "fast"})";

const std::string kPlainMessage = "launched Safari from the palette in 12 ms; 24 results, query \"saf\"";

void appendEntries(benchmark::State& state, const std::string& message) {
    LogHome home;
    zelk::ZelkAppLogger logger("Bench App", home.root / "logs", zelk::ZelkAppLogger::sharedMaxFileBytes,
                               zelk::ZelkAppLogger::sharedMaxRotatedFiles, version);
    for (auto _ : state) {
        logger.info(message, "suite-bus");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_logAppendWithSecrets(benchmark::State& state) { appendEntries(state, kMessage); }
BENCHMARK(BM_logAppendWithSecrets);

void BM_logAppendPlain(benchmark::State& state) { appendEntries(state, kPlainMessage); }
BENCHMARK(BM_logAppendPlain);

void BM_redactSecrets(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelk::ZelkAppLogger::redactSecrets(kMessage));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_redactSecrets);

} // namespace
