// Cost of one captured key press in the live expander: the typing-buffer update and the suffix
// scan over 50 enabled snippets. The watcher calls this for every key of the session.
// And in-text expansion (`snippets --expand`) over many triggers: a short text, and a long one
// that holds every trigger.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"

namespace {

using namespace zelkora;
using zelk::platform::CapturedKeyboardEvent;

std::vector<TextExpansionSnippet> fiftySnippets() {
    std::vector<TextExpansionSnippet> snippets;
    for (int i = 0; i < 50; ++i) {
        zelk::crypto::Uuid id;
        id.bytes[15] = static_cast<std::uint8_t>(i);
        // A mix like a real list: punctuation triggers and whole-word ones, some with accents.
        std::string trigger = i % 3 == 0 ? "sig" + std::to_string(i) : ";t" + std::to_string(i);
        if (i % 10 == 5) {
            trigger += "\u00e9";
        }
        snippets.push_back({id, trigger, "title", "template {{date}} {{clipboard}}", 0, true});
    }
    return snippets;
}

struct Harness {
    std::shared_ptr<zelk::platform::KeyboardEventSourceFake> keyboard =
        std::make_shared<zelk::platform::KeyboardEventSourceFake>();
    std::unique_ptr<TextExpanderEngine> engine;

    Harness() {
        TextExpanderServices services;
        services.keyboard = keyboard;
        services.synthesizer = std::make_shared<zelk::platform::KeySynthesizerFake>();
        services.pasteboard = std::make_shared<zelk::platform::PasteboardFake>();
        services.scheduler = [](std::chrono::milliseconds, std::function<void()>) {};
        engine = std::make_unique<TextExpanderEngine>(std::move(services));
        engine->setSnippets(fiftySnippets());
        engine->startMonitoring();
    }
};

// Characters that never complete a trigger, so every press takes the full path.
void runTyping(benchmark::State& state, const std::vector<std::string>& keys) {
    Harness harness;
    std::vector<CapturedKeyboardEvent> events;
    for (const auto& key : keys) {
        CapturedKeyboardEvent event;
        event.type = CapturedKeyboardEvent::Type::keyDown;
        event.text = key;
        events.push_back(event);
    }
    // Fill the buffer to its limit first: the steady state of a typing session.
    for (int i = 0; i < 80; ++i) {
        harness.keyboard->deliver(events[static_cast<std::size_t>(i) % events.size()]);
    }
    std::size_t next = 0;
    for (auto _ : state) {
        harness.keyboard->deliver(events[next]);
        next = (next + 1) % events.size();
    }
}

void BM_KeyPressAsciiWith50Snippets(benchmark::State& state) {
    runTyping(state, {"h", "e", "l", "l", "o", " ", "w", "o", "r", "l", "d", ",", " ", "s", "i", "g"});
}

void BM_KeyPressAccentedWith50Snippets(benchmark::State& state) {
    runTyping(state, {"c", "a", "f", "\u00e9", " ", "\u00fc", "b", "e", "r", " ", "\u015f", "i", "g"});
}

struct ManyTriggers {
    std::vector<TextExpansionSnippet> snippets;
    std::string everyTrigger;
};

ManyTriggers manyTriggers(int count) {
    ManyTriggers made;
    for (int i = 0; i < count; ++i) {
        zelk::crypto::Uuid id;
        id.bytes[12] = static_cast<std::uint8_t>(i >> 8);
        id.bytes[15] = static_cast<std::uint8_t>(i);
        const std::string trigger = i % 2 == 0 ? ";t" + std::to_string(i) : "w" + std::to_string(i);
        made.snippets.push_back({id, trigger, "title", "<" + std::to_string(i) + ">", 0, true});
        made.everyTrigger += trigger + " ";
    }
    return made;
}

void BM_ExpandTextHoldingEveryTrigger(benchmark::State& state) {
    const auto many = manyTriggers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextExpanderEngine::expandInText(many.everyTrigger, many.snippets,
                                                                  {.locale = "en_US", .timeZone = "UTC"}));
    }
    state.SetComplexityN(state.range(0));
}

void BM_ExpandShortTextAmongManyTriggers(benchmark::State& state) {
    const auto many = manyTriggers(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TextExpanderEngine::expandInText("Status: ;t42 and w77, done", many.snippets,
                                                                  {.locale = "en_US", .timeZone = "UTC"}));
    }
}

BENCHMARK(BM_ExpandTextHoldingEveryTrigger)
    ->RangeMultiplier(10)
    ->Range(500, 50000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_ExpandShortTextAmongManyTriggers)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyPressAsciiWith50Snippets)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_KeyPressAccentedWith50Snippets)->Repetitions(9)->ReportAggregatesOnly(true);

} // namespace
