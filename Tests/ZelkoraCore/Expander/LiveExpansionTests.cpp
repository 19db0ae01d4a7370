#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"

namespace zelkora {
namespace {

using zelk::crypto::Uuid;
using zelk::platform::CapturedKeyboardEvent;
using zelk::platform::KeyboardKey;
using zelk::platform::KeyModifiers;
using zelk::platform::KeySynthesizerFake;
using zelk::platform::PasteboardFake;
using zelk::platform::PasteboardItem;

TextExpansionSnippet snippet(int n, std::string trigger, std::string templateText, bool enabled = true) {
    Uuid id;
    id.bytes[15] = static_cast<std::uint8_t>(n);
    return TextExpansionSnippet{id, std::move(trigger), "title", std::move(templateText), 0, enabled};
}

// Holds the engine's delayed steps until the test runs them.
struct ManualScheduler {
    struct Task {
        std::chrono::milliseconds delay;
        std::function<void()> work;
    };
    std::deque<Task> pending;
    std::vector<std::chrono::milliseconds> delays;

    bool runNext() {
        if (pending.empty()) {
            return false;
        }
        auto task = std::move(pending.front());
        pending.pop_front();
        delays.push_back(task.delay);
        task.work();
        return true;
    }
    void runAll() {
        while (runNext()) {
        }
    }
};

class LiveExpansion : public ::testing::Test {
  protected:
    LiveExpansion() {
        keyboard = std::make_shared<zelk::platform::KeyboardEventSourceFake>();
        synthesizer = std::make_shared<KeySynthesizerFake>();
        pasteboard = std::make_shared<PasteboardFake>();
        scheduler = std::make_shared<ManualScheduler>();
        engine = makeEngine();
    }

    std::unique_ptr<TextExpanderEngine> makeEngine() {
        TextExpanderServices services;
        services.keyboard = keyboard;
        services.synthesizer = synthesizer;
        services.pasteboard = pasteboard;
        services.scheduler = [s = scheduler](std::chrono::milliseconds delay, std::function<void()> work) {
            s->pending.push_back({delay, std::move(work)});
        };
        auto made = std::make_unique<TextExpanderEngine>(std::move(services));
        made->setOnSnippetExpanded([this](const TextExpansionSnippet& s) { expanded.push_back(s); });
        return made;
    }

    std::size_t deletesSent() const {
        std::size_t count = 0;
        for (const auto& sent : synthesizer->sent) {
            count += sent.key == KeySynthesizerFake::Key::deleteBackward ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<zelk::platform::KeyboardEventSourceFake> keyboard;
    std::shared_ptr<KeySynthesizerFake> synthesizer;
    std::shared_ptr<PasteboardFake> pasteboard;
    std::shared_ptr<ManualScheduler> scheduler;
    std::vector<TextExpansionSnippet> expanded;
    std::unique_ptr<TextExpanderEngine> engine;
};

TEST_F(LiveExpansion, ErasesTheTriggerPastesTheTemplateAndPutsTheClipboardBack) {
    const std::vector<PasteboardItem> before = {PasteboardItem{
        {{PasteboardFake::plainTextType, "hello"}, {"image/png", std::string("\x89PNG\0\1", 6)}}}};
    pasteboard->content = before;
    engine->setSnippets({snippet(1, ";sign", "Best, {{clipboard}}")});
    ASSERT_TRUE(engine->startMonitoring());

    keyboard->type("x;sign");
    ASSERT_EQ(scheduler->pending.size(), 1u);
    EXPECT_TRUE(synthesizer->sent.empty()) << "nothing is sent inside the key handler";

    scheduler->runNext(); // deletes
    EXPECT_EQ(deletesSent(), 5u);
    ASSERT_EQ(synthesizer->sent.size(), 5u);
    EXPECT_EQ(pasteboard->content, before) << "the clipboard is untouched until the paste";

    scheduler->runNext(); // paste
    EXPECT_EQ(pasteboard->string(), "Best, hello");
    ASSERT_EQ(synthesizer->sent.size(), 6u);
    EXPECT_EQ(synthesizer->sent.back().key, KeySynthesizerFake::Key::pasteChord);
    for (const auto& sent : synthesizer->sent) {
        EXPECT_EQ(sent.marker, TextExpanderEngine::ownEventMarker);
    }
    ASSERT_EQ(expanded.size(), 1u);
    EXPECT_EQ(expanded[0].trigger, ";sign");

    scheduler->runAll(); // restore
    EXPECT_EQ(pasteboard->content, before) << "every format of the old content is back";
    EXPECT_EQ(scheduler->delays, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(18),
                                                                         std::chrono::milliseconds(16),
                                                                         std::chrono::milliseconds(240)}));
}

// One step of what the user does.
struct Type {
    std::string text;
    std::uint32_t modifiers = 0;
};
struct Press {
    KeyboardKey key;
    std::uint32_t modifiers = 0;
};
struct Click {
    CapturedKeyboardEvent::Type type;
};
struct Own {
    std::string text;
};
using Step = std::variant<Type, Press, Click, Own>;

struct TypingCase {
    const char* name;
    std::vector<TextExpansionSnippet> snippets;
    std::vector<Step> steps;
    std::optional<int> expands; // the snippet number, or none
};

std::vector<TypingCase> typingCases() {
    const auto sign = std::vector{snippet(1, ";sign", "S")};
    const auto sig = std::vector{snippet(1, "sig", "S")};
    const std::string longTrigger = "s" + std::string(63, 'x');
    std::vector<TypingCase> cases = {
        {"punctuation trigger right after a letter", sign, {Type{"x;sign"}}, 1},
        {"word trigger after a letter", sig, {Type{"xsig"}}, std::nullopt},
        {"word trigger after a digit", sig, {Type{"5sig"}}, std::nullopt},
        {"word trigger after a space", sig, {Type{" sig"}}, 1},
        {"word trigger after a hyphen", sig, {Type{"-sig"}}, 1},
        {"word trigger at the start after Return",
         sig,
         {Type{"xx"}, Press{KeyboardKey::returnKey}, Type{"sig"}},
         1},
        {"longest trigger wins", {snippet(1, ";d", "A"), snippet(2, "x;d", "B")}, {Type{"x;d"}}, 2},
        {"first of equal triggers wins", {snippet(1, ";q", "A"), snippet(2, ";q", "B")}, {Type{";q"}}, 1},
        {"disabled snippet", {snippet(1, ";off", "A", false)}, {Type{";off"}}, std::nullopt},
        {"empty trigger", {snippet(1, "", "A")}, {Type{"abc"}}, std::nullopt},
        {"backspace removes the typo",
         sign,
         {Type{";sigx"}, Press{KeyboardKey::deleteBackward}, Type{"n"}},
         1},
        {"backspace on an empty buffer", sign, {Press{KeyboardKey::deleteBackward}, Type{";sign"}}, 1},
        {"shift held", sign, {Type{";sig"}, Type{"n", KeyModifiers::shift}}, 1},
        {"alt held", sign, {Type{";sig"}, Type{"n", KeyModifiers::alt}}, 1},
        {"control shortcut in between",
         sign,
         {Type{";sig"}, Type{"c", KeyModifiers::control}, Type{"n"}},
         std::nullopt},
        {"super shortcut in between",
         sign,
         {Type{";sig"}, Type{"c", KeyModifiers::super}, Type{"n"}},
         std::nullopt},
        {"left click in between",
         sign,
         {Type{";sig"}, Click{CapturedKeyboardEvent::Type::leftMouseDown}, Type{"n"}},
         std::nullopt},
        {"right click in between",
         sign,
         {Type{";sig"}, Click{CapturedKeyboardEvent::Type::rightMouseDown}, Type{"n"}},
         std::nullopt},
        {"other button does nothing",
         sign,
         {Type{";sig"}, Click{CapturedKeyboardEvent::Type::other}, Type{"n"}},
         1},
        {"own keys are skipped", sign, {Type{";si"}, Own{"x"}, Type{"gn"}}, 1},
        {"70 characters keep the last 64", {snippet(1, longTrigger, "L")}, {Type{"abcdef" + longTrigger}}, 1},
        {"64 characters are all kept",
         {snippet(1, longTrigger.substr(1), "L")},
         {Type{"a" + longTrigger.substr(1)}},
         std::nullopt},
        {"a combining mark joins the letter",
         {snippet(1, "caf\u00e9", "C")},
         {Type{" cafe"}, Type{"\u0301"}},
         1},
    };
    for (KeyboardKey key :
         {KeyboardKey::leftArrow, KeyboardKey::rightArrow, KeyboardKey::upArrow, KeyboardKey::downArrow,
          KeyboardKey::returnKey, KeyboardKey::tab, KeyboardKey::escape, KeyboardKey::keypadEnter,
          KeyboardKey::home, KeyboardKey::end, KeyboardKey::pageUp, KeyboardKey::pageDown,
          KeyboardKey::forwardDelete}) {
        cases.push_back({"navigation or editing key in between",
                         sign,
                         {Type{";sig"}, Press{key}, Type{"n"}},
                         std::nullopt});
    }
    return cases;
}

TEST_F(LiveExpansion, TypedSequencesExpandByTheBufferRules) {
    for (const auto& c : typingCases()) {
        SCOPED_TRACE(c.name);
        engine->stopMonitoring();
        scheduler->pending.clear();
        expanded.clear();
        engine->setSnippets(c.snippets);
        ASSERT_TRUE(engine->startMonitoring());
        for (const auto& step : c.steps) {
            if (const auto* t = std::get_if<Type>(&step)) {
                CapturedKeyboardEvent event;
                event.type = CapturedKeyboardEvent::Type::keyDown;
                event.modifiers = t->modifiers;
                if (t->modifiers == 0) {
                    keyboard->type(t->text);
                    continue;
                }
                event.text = t->text;
                keyboard->emit(event);
            } else if (const auto* p = std::get_if<Press>(&step)) {
                keyboard->press(p->key, p->modifiers);
            } else if (const auto* k = std::get_if<Click>(&step)) {
                CapturedKeyboardEvent event;
                event.type = k->type;
                keyboard->emit(event);
            } else if (const auto* o = std::get_if<Own>(&step)) {
                CapturedKeyboardEvent event;
                event.type = CapturedKeyboardEvent::Type::keyDown;
                event.text = o->text;
                event.userData = TextExpanderEngine::ownEventMarker;
                keyboard->emit(event);
            }
        }
        scheduler->runAll();
        if (c.expands) {
            ASSERT_EQ(expanded.size(), 1u);
            EXPECT_EQ(expanded[0].id.bytes[15], *c.expands);
        } else {
            EXPECT_TRUE(expanded.empty());
        }
    }
}

TEST_F(LiveExpansion, StaticSuffixDetectionAgreesWithTheEngine) {
    const std::vector snippets = {snippet(1, ";d", "A"), snippet(2, "x;d", "B"), snippet(3, "sig", "S")};
    EXPECT_EQ(TextExpanderEngine::detectSuffixTrigger("x;d", snippets)->id.bytes[15], 2);
    EXPECT_EQ(TextExpanderEngine::detectSuffixTrigger("y;d", snippets)->id.bytes[15], 1);
    EXPECT_EQ(TextExpanderEngine::detectSuffixTrigger("sig", snippets)->id.bytes[15], 3);
    EXPECT_FALSE(TextExpanderEngine::detectSuffixTrigger("design", snippets));
    EXPECT_FALSE(TextExpanderEngine::detectSuffixTrigger("dsig", snippets));
    EXPECT_FALSE(TextExpanderEngine::detectSuffixTrigger("", snippets));
    EXPECT_FALSE(TextExpanderEngine::detectSuffixTrigger("x;d", {}));
}

TEST_F(LiveExpansion, KeysTypedDuringAnExpansionAreNotBuffered) {
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->type(";sign");
    scheduler->runNext();
    keyboard->type(";sign"); // while the expansion is under way
    scheduler->runAll();
    EXPECT_EQ(expanded.size(), 1u);
    EXPECT_EQ(deletesSent(), 5u);

    keyboard->type("n"); // the buffer started empty again: no stale ";sig"
    scheduler->runAll();
    EXPECT_EQ(expanded.size(), 1u);
    keyboard->type(";sign");
    scheduler->runAll();
    EXPECT_EQ(expanded.size(), 2u);
}

TEST_F(LiveExpansion, ClipboardRestoreKeepsNewerCopiesAndEmptiness) {
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());

    // Something copied between the paste and the restore stays.
    pasteboard->setString("old");
    keyboard->type(";sign");
    scheduler->runNext();
    scheduler->runNext();
    const std::vector<PasteboardItem> newer = {PasteboardItem{{{PasteboardFake::plainTextType, "newer"}}}};
    pasteboard->simulateExternalCopy(newer);
    scheduler->runAll();
    EXPECT_EQ(pasteboard->content, newer);

    // An empty clipboard is empty again afterwards.
    pasteboard->clearContents();
    keyboard->type(";sign");
    scheduler->runNext();
    scheduler->runNext();
    EXPECT_EQ(pasteboard->string(), "S");
    scheduler->runAll();
    EXPECT_TRUE(pasteboard->content.empty());
}

TEST_F(LiveExpansion, WithoutKeySynthesisTheTriggerStaysAndTheEngineRecovers) {
    synthesizer->available = false;
    pasteboard->setString("keep");
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->type(";sign");
    scheduler->runAll();
    EXPECT_TRUE(synthesizer->sent.empty());
    EXPECT_TRUE(expanded.empty());
    EXPECT_EQ(pasteboard->string(), "keep");

    synthesizer->available = true;
    keyboard->type(";sign");
    scheduler->runAll();
    EXPECT_EQ(expanded.size(), 1u);
}

TEST_F(LiveExpansion, AClipboardThatCannotBeTakenIsNeverPasted) {
    pasteboard->setString("private");
    pasteboard->refuseWrites = true;
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->type(";sign");
    scheduler->runAll();
    EXPECT_EQ(deletesSent(), 5u);
    ASSERT_EQ(synthesizer->sent.size(), 5u) << "no paste chord for content that is not the snippet";
    EXPECT_TRUE(expanded.empty());
    EXPECT_EQ(pasteboard->string(), "private");

    pasteboard->refuseWrites = false;
    keyboard->type(";sign");
    scheduler->runAll();
    EXPECT_EQ(expanded.size(), 1u) << "the engine takes keys again";
}

TEST_F(LiveExpansion, SecureInputBuffersNothing) {
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->secureInput = true;
    keyboard->type(";sign");
    keyboard->secureInput = false;
    keyboard->type("n");
    scheduler->runAll();
    EXPECT_TRUE(expanded.empty());
}

TEST_F(LiveExpansion, MonitoringLifecycle) {
    engine->setSnippets({snippet(1, ";sign", "S")});
    EXPECT_FALSE(engine->isMonitoring());
    keyboard->type(";sign");
    EXPECT_TRUE(scheduler->pending.empty()) << "an idle engine watches nothing";

    ASSERT_TRUE(engine->startMonitoring());
    EXPECT_TRUE(engine->startMonitoring());
    EXPECT_EQ(keyboard->startCount, 1) << "a second start installs no second watcher";

    keyboard->type(";si");
    engine->stopMonitoring();
    EXPECT_FALSE(engine->isMonitoring());
    EXPECT_FALSE(keyboard->isRunning());
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->type("gn");
    scheduler->runAll();
    EXPECT_TRUE(expanded.empty()) << "stopping forgets the typed characters";

    engine->stopMonitoring();
    keyboard->refuseStart = true;
    EXPECT_FALSE(engine->startMonitoring());
    EXPECT_FALSE(engine->isMonitoring());
}

TEST_F(LiveExpansion, AnExpansionUsesTheSnippetItMatched) {
    engine->setSnippets({snippet(1, ";sign", "original")});
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->type(";sign");
    engine->setSnippets({snippet(1, ";sign", "changed")});
    engine->stopMonitoring(); // a scheduled expansion still completes
    scheduler->runNext();
    scheduler->runNext();
    EXPECT_EQ(pasteboard->string(), "original");
    ASSERT_EQ(expanded.size(), 1u);
    EXPECT_EQ(expanded[0].templateText, "original");
}

TEST_F(LiveExpansion, PendingStepsOfAReleasedEngineDoNothing) {
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->type(";sign");
    engine.reset();
    EXPECT_FALSE(keyboard->isRunning()) << "releasing the engine stops watching";
    scheduler->runAll();
    EXPECT_TRUE(synthesizer->sent.empty());
    EXPECT_TRUE(expanded.empty());
}

TEST_F(LiveExpansion, InstanceExpandInTextUsesTheEnginesSnippetsAndClipboard) {
    engine->setSnippets({snippet(1, ";c", "[{{clipboard}}]"), snippet(2, ";off", "X", false)});
    pasteboard->setString("clip");
    const auto outcome = engine->expandInText("a ;c ;off", zelk::Date{});
    EXPECT_EQ(outcome.expandedText, "a [clip] ;off");
    ASSERT_EQ(outcome.matchedSnippetIDs.size(), 1u);
    EXPECT_TRUE(synthesizer->sent.empty()) << "in-text expansion sends no keys";
}

} // namespace
} // namespace zelkora

namespace zelkora {
namespace {

using zelk::crypto::Uuid;

TEST(TextExpanderWithoutDisplay, StartingFailsCleanlyAndTextExpansionStillWorks) {
    zelk::testing::ScopedEnv noDisplay("DISPLAY", std::nullopt);
    TextExpanderEngine engine; // the platform's own services
    engine.setSnippets({TextExpansionSnippet{Uuid{}, ";a", "t", "A", 0, true}});
    EXPECT_FALSE(engine.startMonitoring());
    EXPECT_FALSE(engine.isMonitoring());
    EXPECT_EQ(engine.expandInText("x ;a", zelk::Date{}).expandedText, "x A");
}

} // namespace
} // namespace zelkora
