// Decoding speed of the LZFSE decoder on the largest shared fixture (15 LZFSE blocks,
// 1.5 MB of output), reported as output bytes per second.

#include "ZelkPlatform/Formats/Lzfse/Lzfse.hpp"

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string readFixture(const char* name) {
    std::ifstream in(std::string(ZELK_FIXTURES_DIR) + "/lzfse/" + name, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void decodeFixture(benchmark::State& state, const char* name) {
    const std::string compressed = readFixture(name);
    const auto first = zelk::platform::lzfseDecode(compressed);
    if (!first) {
        state.SkipWithError("fixture missing or not decodable");
        return;
    }
    for (auto _ : state) {
        auto decoded = zelk::platform::lzfseDecode(compressed);
        benchmark::DoNotOptimize(decoded);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(first->size()));
}

void BM_LzfseDecodeLarge(benchmark::State& state) {
    decodeFixture(state, "large.json.lzfse");
}
void BM_LzfseDecodeRepetitive(benchmark::State& state) {
    decodeFixture(state, "repetitive.json.lzfse");
}
void BM_LzfseDecodeSmallLzvn(benchmark::State& state) {
    decodeFixture(state, "small.json.lzfse");
}

} // namespace

BENCHMARK(BM_LzfseDecodeLarge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzfseDecodeRepetitive)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LzfseDecodeSmallLzvn)->Unit(benchmark::kMicrosecond);
