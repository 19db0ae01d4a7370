#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "Support/MainQueue.hpp"
#include "Support/TempHome.hpp"
#include "ZelkoraCore/Expander/ClipboardWorker.hpp"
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

// A clipboard whose owner does not answer reads until the test lets it; everything else goes to
// the in-memory fake.
class UnansweringPasteboard final : public zelk::platform::Pasteboard {
  public:
    explicit UnansweringPasteboard(std::shared_ptr<PasteboardFake> inner) : inner_(std::move(inner)) {}

    std::optional<std::string> string() override {
        waitForAnswer();
        return inner_->string();
    }
    std::vector<PasteboardItem> items() override {
        waitForAnswer();
        return inner_->items();
    }
    std::int64_t changeCount() override { return inner_->changeCount(); }
    void clearContents() override { inner_->clearContents(); }
    bool setString(const std::string& text) override { return inner_->setString(text); }
    bool writeItems(const std::vector<PasteboardItem>& items) override { return inner_->writeItems(items); }

    // True when a read is waiting for the owner now (within a few seconds).
    bool readerWaits() {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(5), [this] { return waiting_ > 0; });
    }
    void answer() {
        {
            std::lock_guard lock(mutex_);
            answered_ = true;
        }
        changed_.notify_all();
    }

  private:
    void waitForAnswer() {
        std::unique_lock lock(mutex_);
        ++waiting_;
        changed_.notify_all();
        // Bounded, so that a key handler that waits here fails the test instead of hanging it.
        changed_.wait_for(lock, std::chrono::seconds(20), [this] { return answered_; });
        --waiting_;
    }

    std::shared_ptr<PasteboardFake> inner_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int waiting_ = 0;
    bool answered_ = false;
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

    std::unique_ptr<TextExpanderEngine>
    makeEngine(std::shared_ptr<zelk::platform::Pasteboard> board = nullptr,
               std::function<void(std::string_view)> log = nullptr) {
        TextExpanderServices services;
        services.log = std::move(log);
        services.keyboard = keyboard;
        services.synthesizer = synthesizer;
        services.pasteboard = board ? std::move(board) : pasteboard;
        services.scheduler = [s = scheduler](std::chrono::milliseconds delay, std::function<void()> work) {
            s->pending.push_back({delay, std::move(work)});
        };
        auto made = std::make_unique<TextExpanderEngine>(std::move(services));
        made->setOnSnippetExpanded([this](const TextExpansionSnippet& s) { expanded.push_back(s); });
        return made;
    }

    // Runs the engine's delayed steps and the answers of its clipboard thread, in the order they
    // come, until `done` holds.
    bool runUntil(const std::function<bool()>& done) {
        return mainQueue.runUntil([&] {
            if (!done()) {
                scheduler->runNext();
            }
            return done();
        });
    }

    // Until the engine takes keys again and no step is left.
    bool finish() {
        return runUntil([this] { return !engine->isExpanding() && scheduler->pending.empty(); });
    }

    std::size_t deletesSent() const {
        std::size_t count = 0;
        for (const auto& sent : synthesizer->sent) {
            count += sent.key == KeySynthesizerFake::Key::deleteBackward ? 1 : 0;
        }
        return count;
    }

    // First in, last out: the engine's clipboard thread answers into it until the engine is gone.
    zelk::testing::MainQueue mainQueue;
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

    std::optional<std::string> clipboardAtFirstDelete;
    synthesizer->onSent = [&](const KeySynthesizerFake::Sent& sent) {
        if (sent.key == KeySynthesizerFake::Key::deleteBackward && !clipboardAtFirstDelete) {
            clipboardAtFirstDelete = pasteboard->string();
        }
    };

    keyboard->type("x;sign");
    ASSERT_EQ(scheduler->pending.size(), 1u);
    EXPECT_TRUE(synthesizer->sent.empty()) << "nothing is sent inside the key handler";

    ASSERT_TRUE(runUntil([&] { return deletesSent() == 5; }));
    EXPECT_EQ(clipboardAtFirstDelete, "Best, hello")
        << "the expansion is on the clipboard before any BackSpace";
    ASSERT_EQ(synthesizer->sent.size(), 6u) << "the paste goes out with the BackSpaces";
    EXPECT_EQ(pasteboard->string(), "Best, hello");
    EXPECT_EQ(synthesizer->sent.back().key, KeySynthesizerFake::Key::pasteChord);
    for (const auto& sent : synthesizer->sent) {
        EXPECT_EQ(sent.marker, TextExpanderEngine::ownEventMarker);
    }
    ASSERT_EQ(expanded.size(), 1u);
    EXPECT_EQ(expanded[0].trigger, ";sign");

    ASSERT_TRUE(finish()); // restore
    EXPECT_EQ(pasteboard->content, before) << "every format of the old content is back";
    EXPECT_EQ(scheduler->delays, (std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(18),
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
                keyboard->deliver(event);
            } else if (const auto* p = std::get_if<Press>(&step)) {
                keyboard->press(p->key, p->modifiers);
            } else if (const auto* k = std::get_if<Click>(&step)) {
                CapturedKeyboardEvent event;
                event.type = k->type;
                keyboard->deliver(event);
            } else if (const auto* o = std::get_if<Own>(&step)) {
                CapturedKeyboardEvent event;
                event.type = CapturedKeyboardEvent::Type::keyDown;
                event.text = o->text;
                event.userData = TextExpanderEngine::ownEventMarker;
                keyboard->deliver(event);
            }
        }
        ASSERT_TRUE(finish());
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
    ASSERT_TRUE(runUntil([&] { return deletesSent() == 5; }));
    keyboard->type(";sign"); // while the expansion is under way
    ASSERT_TRUE(finish());
    EXPECT_EQ(expanded.size(), 1u);
    EXPECT_EQ(deletesSent(), 5u);

    keyboard->type("n"); // the buffer started empty again: no stale ";sig"
    ASSERT_TRUE(finish());
    EXPECT_EQ(expanded.size(), 1u);
    keyboard->type(";sign");
    ASSERT_TRUE(finish());
    EXPECT_EQ(expanded.size(), 2u);
}

TEST_F(LiveExpansion, ClipboardRestoreKeepsNewerCopiesAndEmptiness) {
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());

    // Something copied between the paste and the restore stays.
    pasteboard->setString("old");
    keyboard->type(";sign");
    ASSERT_TRUE(runUntil([&] { return expanded.size() == 1; }));
    const std::vector<PasteboardItem> newer = {PasteboardItem{{{PasteboardFake::plainTextType, "newer"}}}};
    pasteboard->simulateExternalCopy(newer);
    ASSERT_TRUE(finish());
    EXPECT_EQ(pasteboard->content, newer);

    // An empty clipboard is empty again afterwards.
    pasteboard->clearContents();
    keyboard->type(";sign");
    ASSERT_TRUE(runUntil([&] { return expanded.size() == 2; }));
    EXPECT_EQ(pasteboard->string(), "S");
    ASSERT_TRUE(finish());
    EXPECT_TRUE(pasteboard->content.empty());
}

// A clipboard up to the cap comes back whole after an expansion; one byte more is not read: the
// expansion goes ahead, and the log says that nothing will be restored.
TEST_F(LiveExpansion, AClipboardAboveTheCapIsNotKeptAndTheLogSaysSo) {
    std::vector<std::string> logged;
    engine = makeEngine(pasteboard, [&logged](std::string_view line) { logged.emplace_back(line); });
    auto& board = pasteboard;
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());

    for (const std::size_t size : {kClipboardSnapshotCap, kClipboardSnapshotCap + 1}) {
        SCOPED_TRACE(size);
        logged.clear();
        const bool kept = size <= kClipboardSnapshotCap;
        board->simulateExternalCopy({PasteboardItem{{{"application/octet-stream", std::string(size, 'x')}}}});
        keyboard->type(";sign");
        ASSERT_TRUE(runUntil([&] { return !synthesizer->sent.empty(); }));
        EXPECT_EQ(board->string(), "S") << "the expansion goes ahead";
        ASSERT_TRUE(finish());
        const bool saidSo = std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
            return line ==
                   "The clipboard held more than 64 MiB: nothing will be restored after the expansion";
        });
        EXPECT_EQ(saidSo, !kept);
        if (kept) {
            ASSERT_EQ(board->content.size(), 1u);
            ASSERT_EQ(board->content[0].entries.size(), 1u);
            EXPECT_EQ(board->content[0].entries[0].second.size(), size);
        } else {
            EXPECT_TRUE(board->content.empty());
        }
        synthesizer->sent.clear();
    }
}

TEST_F(LiveExpansion, WithoutKeySynthesisTheTriggerStaysAndTheEngineRecovers) {
    synthesizer->available = false;
    pasteboard->setString("keep");
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->type(";sign");
    ASSERT_TRUE(finish());
    EXPECT_TRUE(synthesizer->sent.empty());
    EXPECT_TRUE(expanded.empty());
    EXPECT_EQ(pasteboard->string(), "keep") << "the clipboard is given back";

    synthesizer->available = true;
    keyboard->type(";sign");
    ASSERT_TRUE(finish());
    EXPECT_EQ(expanded.size(), 1u);
}

TEST_F(LiveExpansion, AClipboardThatCannotBeTakenLeavesTheTypingAlone) {
    pasteboard->setString("private");
    pasteboard->refuseWrites = true;
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->type(";sign");
    ASSERT_TRUE(finish());
    EXPECT_TRUE(synthesizer->sent.empty()) << "no BackSpace, and no paste of content that is not the snippet";
    EXPECT_TRUE(expanded.empty());
    EXPECT_EQ(pasteboard->string(), "private");

    pasteboard->refuseWrites = false;
    keyboard->type(";sign");
    ASSERT_TRUE(finish());
    EXPECT_EQ(expanded.size(), 1u) << "the engine takes keys again";
}

TEST_F(LiveExpansion, AClipboardThatNeverAnswersHoldsUpNoKeyAndErasesNothing) {
    pasteboard->setString("mine");
    const auto slow = std::make_shared<UnansweringPasteboard>(pasteboard);
    engine = makeEngine(slow);
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());

    keyboard->type(";sign");
    EXPECT_TRUE(slow->readerWaits()) << "the key handler returned while the clipboard is still being read";
    scheduler->runAll(); // the first delay is over
    mainQueue.runPending();
    EXPECT_TRUE(synthesizer->sent.empty()) << "no BackSpace before the expansion is on the clipboard";
    EXPECT_TRUE(engine->isExpanding());

    keyboard->press(KeyboardKey::leftArrow); // the user moves on
    slow->answer();
    ASSERT_TRUE(finish());
    EXPECT_TRUE(synthesizer->sent.empty()) << "the caret moved on: the trigger is no longer there to erase";
    EXPECT_TRUE(expanded.empty());
    EXPECT_EQ(pasteboard->string(), "mine");

    keyboard->type(" ;sign");
    ASSERT_TRUE(finish());
    EXPECT_EQ(expanded.size(), 1u) << "the engine takes keys again";
}

// Keys typed behind a trigger before the expansion's keys go out land behind the trigger in the
// application: they are erased with it and pasted again behind the expansion, so the order holds.
TEST_F(LiveExpansion, TextTypedOnDuringTheWaitIsFoldedBehindTheExpansion) {
    struct Case {
        const char* name;
        std::vector<Step> during; // after the trigger, before the keys go out
        std::size_t deletes;      // 0: the trigger stays as typed
        std::string pasted;
    };
    const std::vector<Case> cases = {
        {"nothing typed on", {}, 5, "S"},
        {"a space and a word", {Type{" xy"}}, 8, "S xy"},
        {"a typo taken back", {Type{" xq"}, Press{KeyboardKey::deleteBackward}, Type{"y"}}, 8, "S xy"},
        {"an accented letter", {Type{" \u00e9"}}, 7, "S \u00e9"},
        {"an arrow key", {Type{" x"}, Press{KeyboardKey::leftArrow}}, 0, ""},
        {"a BackSpace into the trigger", {Press{KeyboardKey::deleteBackward}}, 0, ""},
        {"a shortcut", {Type{"z", KeyModifiers::control}}, 0, ""},
        {"a click", {Click{CapturedKeyboardEvent::Type::leftMouseDown}}, 0, ""},
        {"more than a burst of typing", {Type{std::string(70, 'w')}}, 0, ""},
    };
    engine->setSnippets({snippet(1, ";sign", "S")});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        synthesizer->sent.clear();
        expanded.clear();
        pasteboard->setString("mine");
        std::optional<std::string> clipboardAtPaste;
        synthesizer->onSent = [&](const KeySynthesizerFake::Sent& sent) {
            if (sent.key == KeySynthesizerFake::Key::pasteChord) {
                clipboardAtPaste = pasteboard->string();
            }
        };
        ASSERT_TRUE(engine->startMonitoring());
        keyboard->type(";sign");
        for (const auto& step : c.during) {
            if (const auto* t = std::get_if<Type>(&step)) {
                CapturedKeyboardEvent event;
                event.type = CapturedKeyboardEvent::Type::keyDown;
                event.modifiers = t->modifiers;
                event.text = t->text;
                keyboard->deliver(event);
            } else if (const auto* p = std::get_if<Press>(&step)) {
                keyboard->press(p->key, p->modifiers);
            } else if (const auto* k = std::get_if<Click>(&step)) {
                CapturedKeyboardEvent event;
                event.type = k->type;
                keyboard->deliver(event);
            }
            mainQueue.runPending(); // the clipboard thread may answer between the keys
        }
        ASSERT_TRUE(finish());
        EXPECT_EQ(deletesSent(), c.deletes);
        if (c.deletes > 0) {
            EXPECT_EQ(clipboardAtPaste, c.pasted);
            EXPECT_EQ(synthesizer->sent.back().key, KeySynthesizerFake::Key::pasteChord);
            EXPECT_EQ(expanded.size(), 1u);
        } else {
            EXPECT_TRUE(synthesizer->sent.empty());
            EXPECT_TRUE(expanded.empty());
        }
        EXPECT_EQ(pasteboard->string(), "mine");
        engine->stopMonitoring();
    }

    // Typed after the keys went out: it lands behind the paste by itself, and is left alone.
    synthesizer->sent.clear();
    ASSERT_TRUE(engine->startMonitoring());
    synthesizer->onSent = [&](const KeySynthesizerFake::Sent& sent) {
        if (sent.key == KeySynthesizerFake::Key::pasteChord) {
            keyboard->type(" later");
        }
    };
    keyboard->type(";sign");
    ASSERT_TRUE(finish());
    EXPECT_EQ(deletesSent(), 5u);
}

TEST_F(LiveExpansion, KeysTypedIntoTheAppsOwnWindowsAreLeftAlone) {
    constexpr std::uint64_t palette = 0x2a00007;
    engine->setOwnWindowFilter([](std::uint64_t window) { return window == palette; });
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());

    keyboard->focusWindow = palette;
    keyboard->type(";sign");
    ASSERT_TRUE(finish());
    EXPECT_TRUE(synthesizer->sent.empty());
    EXPECT_TRUE(expanded.empty());

    // Half a trigger in the palette and the rest elsewhere is no trigger either.
    keyboard->type(";si");
    keyboard->focusWindow = 0x1c00003;
    keyboard->type("gn");
    ASSERT_TRUE(finish());
    EXPECT_TRUE(expanded.empty());

    // Another program's window, right after the palette had the keys, expands.
    keyboard->type(" ;sign");
    ASSERT_TRUE(finish());
    EXPECT_EQ(expanded.size(), 1u);

    // The palette opening while an expansion waits: its keys stay there, the trigger as typed.
    synthesizer->sent.clear();
    keyboard->type(" ;sign");
    keyboard->focusWindow = palette;
    keyboard->type("x");
    ASSERT_TRUE(finish());
    EXPECT_TRUE(synthesizer->sent.empty());
    EXPECT_EQ(expanded.size(), 1u);
}

TEST_F(LiveExpansion, ControlCharactersOfATemplateAreNotTyped) {
    engine->setSnippets({snippet(1, ";esc",
                                 std::string("a\x1b[201~b\bc\x7f") + std::string(1, '\0') +
                                     "d\u0085e\u009bf\tg\nh\ri {{clipboard}}")});
    pasteboard->setString(std::string("clip\x1b]0;x\x07") + std::string(1, '\0') + "end");
    std::optional<std::string> clipboardAtPaste;
    synthesizer->onSent = [&](const KeySynthesizerFake::Sent& sent) {
        if (sent.key == KeySynthesizerFake::Key::pasteChord) {
            clipboardAtPaste = pasteboard->string();
        }
    };
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->type(";esc");
    ASSERT_TRUE(finish());
    EXPECT_EQ(clipboardAtPaste, "a[201~bcdef\tg\nh\ri clip]0;xend");
    EXPECT_EQ(engine->snippets()[0].templateText.find('\x1b'), 1u) << "the stored template keeps them";
}

TEST_F(LiveExpansion, TheLogSaysWhyNothingWillBeRestored) {
    using Status = zelk::platform::PasteboardSnapshotStatus;
    std::vector<std::string> lines;
    TextExpanderServices services;
    services.keyboard = keyboard;
    services.synthesizer = synthesizer;
    services.pasteboard = pasteboard;
    services.scheduler = [s = scheduler](std::chrono::milliseconds delay, std::function<void()> work) {
        s->pending.push_back({delay, std::move(work)});
    };
    services.log = [&](std::string_view line) { lines.emplace_back(line); };
    engine = std::make_unique<TextExpanderEngine>(std::move(services));
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());
    const std::pair<std::optional<Status>, const char*> cases[] = {
        {std::nullopt, "had no owner"},
        {Status::ownerDidNotAnswer, "did not answer within the time limit"},
        {Status::aboveCap, "more than 64 MiB"},
        {Status::nothingReadable, "no format that could be read"},
    };
    for (const auto& [status, expected] : cases) {
        SCOPED_TRACE(expected);
        lines.clear();
        pasteboard->content.clear();
        pasteboard->snapshotStatus = status;
        keyboard->type(" ;sign");
        ASSERT_TRUE(finish());
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
    }
    // A clipboard that was read gives no line; a trigger left as typed says why.
    lines.clear();
    pasteboard->snapshotStatus.reset();
    pasteboard->setString("mine");
    keyboard->type(" ;sign");
    ASSERT_TRUE(finish());
    EXPECT_TRUE(lines.empty());
    keyboard->type(" ;sign");
    keyboard->press(KeyboardKey::upArrow);
    ASSERT_TRUE(finish());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the trigger stays as typed"), std::string::npos) << lines[0];
}

TEST_F(LiveExpansion, ALateClipboardStillExpandsWhenNothingWasTypedMeanwhile) {
    pasteboard->setString("mine");
    const auto slow = std::make_shared<UnansweringPasteboard>(pasteboard);
    engine = makeEngine(slow);
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());

    keyboard->type(";sign");
    ASSERT_TRUE(slow->readerWaits());
    scheduler->runAll();
    EXPECT_TRUE(synthesizer->sent.empty());
    slow->answer();
    ASSERT_TRUE(finish());
    EXPECT_EQ(deletesSent(), 5u);
    EXPECT_EQ(expanded.size(), 1u);
    EXPECT_EQ(pasteboard->string(), "mine");
}

TEST_F(LiveExpansion, SecureInputBuffersNothing) {
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->secureInput = true;
    keyboard->type(";sign");
    keyboard->secureInput = false;
    keyboard->type("n");
    ASSERT_TRUE(finish());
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
    ASSERT_TRUE(finish());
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
    ASSERT_TRUE(runUntil([&] { return expanded.size() == 1; }));
    EXPECT_EQ(pasteboard->string(), "original");
    ASSERT_EQ(expanded.size(), 1u);
    EXPECT_EQ(expanded[0].templateText, "original");
}

TEST_F(LiveExpansion, PendingStepsOfAReleasedEngineDoNothing) {
    pasteboard->setString("mine");
    const auto before = pasteboard->content;
    engine->setSnippets({snippet(1, ";sign", "S")});
    ASSERT_TRUE(engine->startMonitoring());
    keyboard->type(";sign");
    engine.reset();
    EXPECT_FALSE(keyboard->isRunning()) << "releasing the engine stops watching";
    scheduler->runAll();
    mainQueue.runPending();
    EXPECT_TRUE(synthesizer->sent.empty());
    EXPECT_TRUE(expanded.empty());
    EXPECT_EQ(pasteboard->content, before) << "the clipboard holds the user's content, not the snippet";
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
