// Reading outside JSON: a 1 MB object of 100,000 keys (a hostile answer, or a large catalog) and a
// typical 10 KB chat answer, by the JSON module, by the insertion-ordered DOM parse it replaced,
// and by simdjson building the same values; and one stream line, by the stream's single-pass
// reader and by simdjson.
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "ZelkPlatform/Formats/Json.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIStreamParserLine.hpp"

#if ZELK_BENCH_SIMDJSON
#include <simdjson.h>
#endif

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

#if ZELK_BENCH_SIMDJSON
// simdjson's validated document, converted into the module's values (what the module would have
// to do to hand the same values on).
Value fromElement(simdjson::dom::element element) {
    using Type = simdjson::dom::element_type;
    switch (element.type()) {
    case Type::ARRAY: {
        Value array = Value::array();
        const simdjson::dom::array elements = element.get_array().value_unsafe();
        for (simdjson::dom::element child : elements) {
            array.push_back(fromElement(child));
        }
        return array;
    }
    case Type::OBJECT: {
        Value object = Value::object();
        auto& members = object.get_ref<Value::object_t&>();
        const simdjson::dom::object fields = element.get_object().value_unsafe();
        for (const auto field : fields) {
            // No repeated-key handling: a lower bound for what the module would cost this way.
            members.emplace_back(std::string(field.key), fromElement(field.value));
        }
        return object;
    }
    case Type::INT64:
        return Value(element.get_int64().value_unsafe());
    case Type::UINT64:
        return Value(element.get_uint64().value_unsafe());
    case Type::DOUBLE:
        return Value(element.get_double().value_unsafe());
    case Type::STRING:
        return Value(std::string(element.get_string().value_unsafe()));
    case Type::BOOL:
        return Value(element.get_bool().value_unsafe());
    case Type::NULL_VALUE:
        return Value(nullptr);
    }
    return Value();
}

void parseWithSimdjson(benchmark::State& state, const std::string& text) {
    simdjson::dom::parser parser;
    for (auto _ : state) {
        const simdjson::padded_string padded(text);
        auto document = parser.parse(padded);
        if (document.error()) {
            state.SkipWithError("not parsed");
            return;
        }
        Value value = fromElement(document.value_unsafe());
        benchmark::DoNotOptimize(value.size());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_Json100000KeysSimdjson(benchmark::State& state) {
    parseWithSimdjson(state, manyKeysText());
}
BENCHMARK(BM_Json100000KeysSimdjson)->Unit(benchmark::kMillisecond);

void BM_JsonTypical10KBSimdjson(benchmark::State& state) {
    parseWithSimdjson(state, typicalText());
}
BENCHMARK(BM_JsonTypical10KBSimdjson)->Unit(benchmark::kMicrosecond);

// The stream line's text straight from simdjson's document, without building values.
void BM_StreamLineSimdjson(benchmark::State& state) {
    simdjson::dom::parser parser;
    for (auto _ : state) {
        const simdjson::padded_string padded(kEventLine);
        auto document = parser.parse(padded);
        std::string_view content;
        if (document.error() || document["choices"].at(0)["delta"]["content"].get(content)) {
            state.SkipWithError("not read");
            return;
        }
        std::string fragment(content);
        benchmark::DoNotOptimize(fragment.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kEventLine.size()));
}
BENCHMARK(BM_StreamLineSimdjson);
#endif

} // namespace
