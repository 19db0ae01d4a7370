// Reading outside JSON: a 1 MB object of 100,000 keys (a hostile answer, or a large catalog) and a
// typical 10 KB chat answer, by the JSON module, by the insertion-ordered DOM parse it replaced,
// and by the cloud library's outside reader that ships for them; and one stream line, by the
// stream's single-pass reader and by its full reading (the outside reader and the extractors).
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStreamParserLine.hpp"
#include "Zelkbase/Cloud/ZelkOutsideJson.hpp"


namespace {

using zelk::json::Value;

std::string manyKeys() {
    std::string text = "{";
    for (int i = 0; i < 100'000; ++i) {
        text += (i == 0 ? "\"key" : ",\"key") + std::to_string(i) + "\":" + std::to_string(i);
    }
    return text + "}";
}

std::string typicalAnswer() {
    std::string content;
    while (content.size() < 9'000) {
        content += "Here is a line of the answer, with \\\"quotes\\\", an accent \\u00e9 and a break\\n";
    }
    return R"({"id":"chatcmpl-1","object":"chat.completion","created":1767000000,"model":"gpt-4o-mini",)"
           R"("choices":[{"index":0,"message":{"role":"assistant","content":")" +
           content +
           R"("},"logprobs":null,"finish_reason":"stop"}],"usage":{"prompt_tokens":120,)"
           R"("completion_tokens":2210,"total_tokens":2330},"system_fingerprint":"fp_1"})";
}

const std::string& manyKeysText() {
    static const std::string text = manyKeys();
    return text;
}
const std::string& typicalText() {
    static const std::string text = typicalAnswer();
    return text;
}

void parseWithModule(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto parsed = zelk::json::parse(text);
        if (!parsed) {
            state.SkipWithError("not parsed");
            return;
        }
        benchmark::DoNotOptimize(parsed->size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// What the module did before: nlohmann's own document builder into the insertion-ordered type,
// whose key lookup is a linear search.
void parseOrderedDom(benchmark::State& state, const std::string& text) {
    const std::string_view view(text); // as the module read its text
    for (auto _ : state) {
        auto parsed = Value::parse(view.begin(), view.end());
        benchmark::DoNotOptimize(parsed.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_Json100000Keys(benchmark::State& state) {
    parseWithModule(state, manyKeysText());
}
BENCHMARK(BM_Json100000Keys)->Unit(benchmark::kMillisecond);

void BM_Json100000KeysBefore(benchmark::State& state) {
    parseOrderedDom(state, manyKeysText());
}
BENCHMARK(BM_Json100000KeysBefore)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_JsonTypical10KB(benchmark::State& state) {
    parseWithModule(state, typicalText());
}
BENCHMARK(BM_JsonTypical10KB)->Unit(benchmark::kMicrosecond);

void BM_JsonTypical10KBBefore(benchmark::State& state) {
    parseOrderedDom(state, typicalText());
}
BENCHMARK(BM_JsonTypical10KBBefore)->Unit(benchmark::kMicrosecond);

const std::string kEventLine = R"({"id":"chatcmpl-1","object":"chat.completion.chunk","choices":[{"index":0,)"
                               R"("delta":{"content":" token123"},"finish_reason":null}]})";

void BM_StreamLineQuickReader(benchmark::State& state) {
    for (auto _ : state) {
        auto line = zelk::readStreamLineQuickly(kEventLine, zelk::ZelkAIStreamLineForm::event);
        if (!line || !line->fragment) {
            state.SkipWithError("not read");
            return;
        }
        benchmark::DoNotOptimize(line->fragment->data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kEventLine.size()));
}
BENCHMARK(BM_StreamLineQuickReader);

void BM_StreamLineFullReading(benchmark::State& state) {
    for (auto _ : state) {
        auto line = zelk::readStreamLineFully(kEventLine, zelk::ZelkAIStreamLineForm::event);
        if (!line || !line->fragment) {
            state.SkipWithError("not read");
            return;
        }
        benchmark::DoNotOptimize(line->fragment->data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kEventLine.size()));
}
BENCHMARK(BM_StreamLineFullReading);

// The cloud library's reader of outside JSON (simdjson's document, built into the module's values
// with the module's limits and repeated-key rule): what answers, catalogs and agent replies go
// through.
void parseWithOutsideReader(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        auto parsed = zelk::parseOutsideJson(text);
        if (!parsed) {
            state.SkipWithError("not parsed");
            return;
        }
        benchmark::DoNotOptimize(parsed->size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_Json100000KeysOutsideReader(benchmark::State& state) {
    parseWithOutsideReader(state, manyKeysText());
}
BENCHMARK(BM_Json100000KeysOutsideReader)->Unit(benchmark::kMillisecond);

void BM_JsonTypical10KBOutsideReader(benchmark::State& state) {
    parseWithOutsideReader(state, typicalText());
}
BENCHMARK(BM_JsonTypical10KBOutsideReader)->Unit(benchmark::kMicrosecond);

} // namespace
