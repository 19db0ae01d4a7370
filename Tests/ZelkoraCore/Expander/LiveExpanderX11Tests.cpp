#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Support/CommandOutput.hpp"

#include "Support/MainQueue.hpp"
#include "Support/TempHome.hpp"
#include "ZelkoraCore/Expander/ClipboardWorker.hpp"
#include "ZelkoraCore/Expander/TextExpanderEngine.hpp"
#include "ZelkoraCore/Expander/X11TestTextField.hpp"

namespace zelkora {
namespace {

using namespace std::chrono_literals;

std::optional<std::string> run(const std::string& command) {
    return zelk::testing::commandOutput(command);
}

std::optional<std::string> clipboardText() {
    return run("timeout 5 xclip -selection clipboard -o -t UTF8_STRING 2>/dev/null");
}

// Typed by the "user": ASCII only, since xdotool remaps spare keycodes for anything else.
bool type(const std::string& text, int millisecondsPerKey = 15) {
    return std::system(
               ("xdotool type --delay " + std::to_string(millisecondsPerKey) + " '" + text + "'").c_str()) ==
           0;
}

TextExpansionSnippet snippet(std::string trigger, std::string templateText) {
    auto id = zelk::crypto::Uuid::random();
    return TextExpansionSnippet{
        id.value_or(zelk::crypto::Uuid{}), std::move(trigger), "title", std::move(templateText), 0, true};
}

class LiveExpanderX11 : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-services";
        // Another program owns the clipboard before anything is typed.
        ASSERT_TRUE(
            run("printf 'previous clipboard' | timeout 60 xclip -selection clipboard -i >/dev/null 2>&1 &"));
        ASSERT_TRUE(mainQueue.runUntil([] { return clipboardText() == "previous clipboard"; }));

        engine = std::make_unique<TextExpanderEngine>();
        engine->setSnippets({snippet(";sig", "Best regards, Ada"),
                             snippet(";shrug", "\u00AF\\_(\u30C4)_/\u00AF"), snippet("sig", "WORD-SIG")});
        engine->setOnSnippetExpanded(
            [this](const TextExpansionSnippet& s) { expanded.push_back(s.trigger); });
        ASSERT_TRUE(engine->startMonitoring());
    }

    bool waitForText(const testing::TestTextField& field, const std::string& expected) {
        const bool reached = mainQueue.runUntil([&] { return field.text() == expected; });
        if (!reached) {
            ADD_FAILURE() << "field holds \"" << field.text() << "\", expected \"" << expected << "\"";
        }
        return reached;
    }

    bool waitForClipboard(const std::string& expected) {
        return mainQueue.runUntil([&] { return clipboardText() == expected; });
    }

    zelk::testing::TempHome home;
    zelk::testing::MainQueue mainQueue;
    std::unique_ptr<TextExpanderEngine> engine;
    std::vector<std::string> expanded;
};

TEST_F(LiveExpanderX11, TypedTriggersBecomeTheirTemplatesAndTheClipboardComesBack) {
    testing::TestTextField field("zelk-editor", "ZelkEditor", false);
    ASSERT_TRUE(field.ready());

    // "sig" inside "design" stays; ";sig" after a space expands.
    ASSERT_TRUE(type("design hello ;sig"));
    ASSERT_TRUE(waitForText(field, "design hello Best regards, Ada"));
    EXPECT_TRUE(waitForClipboard("previous clipboard")) << "the user's clipboard is restored";

    ASSERT_TRUE(type(" ok ;shrug"));
    ASSERT_TRUE(waitForText(field, "design hello Best regards, Ada ok \u00AF\\_(\u30C4)_/\u00AF"));
    EXPECT_TRUE(waitForClipboard("previous clipboard"));
    EXPECT_EQ(expanded, (std::vector<std::string>{";sig", ";shrug"}));
    EXPECT_EQ(field.pasteCount(), 2);
}

TEST_F(LiveExpanderX11, TerminalsGetTheirOwnPasteChord) {
    testing::TestTextField terminal("gnome-terminal-server", "Gnome-terminal", true);
    ASSERT_TRUE(terminal.ready());
    ASSERT_TRUE(type("echo ;sig"));
    ASSERT_TRUE(waitForText(terminal, "echo Best regards, Ada"));
    EXPECT_TRUE(waitForClipboard("previous clipboard"));
}

TEST_F(LiveExpanderX11, StoppedExpanderLeavesTypingAlone) {
    testing::TestTextField field("zelk-editor", "ZelkEditor", false);
    ASSERT_TRUE(field.ready());
    engine->stopMonitoring();
    ASSERT_TRUE(type("x ;sig y"));
    ASSERT_TRUE(waitForText(field, "x ;sig y"));
    EXPECT_TRUE(expanded.empty());
    EXPECT_EQ(clipboardText(), "previous clipboard");
}

// A clipboard far above the server's largest request comes back byte for byte after an expansion,
// read and served again in pieces; one above the snapshot's cap is not kept, and the expansion
// still goes ahead.
TEST_F(LiveExpanderX11, LargeClipboardsAroundAnExpansion) {
    testing::TestTextField field("zelk-editor", "ZelkEditor", false);
    ASSERT_TRUE(field.ready());
    const std::string in = ::testing::TempDir() + "/large-clipboard";
    const std::string out = in + ".out";
    std::string expected;
    for (const std::size_t size : {std::size_t{20'000'000}, std::size_t{100'000'000}}) {
        SCOPED_TRACE(size);
        {
            std::string data(size, '\0');
            for (std::size_t i = 0; i < size; ++i) {
                data[i] = static_cast<char>('a' + (i * 7 + i / 4093) % 26);
            }
            FILE* file = std::fopen(in.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(data.data(), 1, data.size(), file);
            std::fclose(file);
        }
        const auto clipboardHolds = [&] {
            return run("timeout 20 xclip -selection clipboard -o -t UTF8_STRING > " + out + " && cmp -s " +
                       in + " " + out + " && echo same") == "same\n";
        };
        ASSERT_TRUE(
            run("timeout 60 xclip -selection clipboard -t UTF8_STRING -i " + in + " >/dev/null 2>&1 &"));
        ASSERT_TRUE(mainQueue.runUntil(clipboardHolds, std::chrono::milliseconds(30000)));

        ASSERT_TRUE(type(" ;sig"));
        expected += " Best regards, Ada";
        ASSERT_TRUE(waitForText(field, expected));
        if (size <= kClipboardSnapshotCap) {
            EXPECT_TRUE(mainQueue.runUntil(clipboardHolds, std::chrono::milliseconds(20000)))
                << "the clipboard did not come back whole";
        } else {
            ASSERT_TRUE(mainQueue.runUntil([&] { return !engine->isExpanding(); }));
        }
    }
    std::remove(in.c_str());
    std::remove(out.c_str());
    EXPECT_EQ(expanded, (std::vector<std::string>{";sig", ";sig"}));
}

// Not a pass/fail timing: prints the median from the trigger's last key reaching the field to the
// expansion landing in it, for the record.
TEST_F(LiveExpanderX11, MeasuresTriggerToPasteLatency) {
    testing::TestTextField field("zelk-editor", "ZelkEditor", false);
    ASSERT_TRUE(field.ready());
    std::vector<double> milliseconds;
    std::string expected;
    for (int round = 0; round < 7; ++round) {
        ASSERT_TRUE(type(" ;sig"));
        expected += " Best regards, Ada";
        ASSERT_TRUE(waitForText(field, expected));
        ASSERT_TRUE(waitForClipboard("previous clipboard"));
        milliseconds.push_back(
            std::chrono::duration<double, std::milli>(field.lastPasteAt() - field.lastKeyBeforePaste())
                .count());
    }
    std::sort(milliseconds.begin(), milliseconds.end());
    const double median = milliseconds[milliseconds.size() / 2];
    RecordProperty("trigger_to_paste_median_ms", std::to_string(median));
    std::cout << "trigger typed -> expansion pasted, median of " << milliseconds.size() << ": " << median
              << " ms\n";
    EXPECT_EQ(field.pasteCount(), 7);
}

// Keys that follow a trigger while its expansion is being made come out behind the expansion at
// every speed: all at once, rolled at the intervals of fast typists, and slowly.
TEST_F(LiveExpanderX11, TextTypedOnAfterATriggerLandsBehindTheExpansionAtAnySpeed) {
    testing::TestTextField field("zelk-editor", "ZelkEditor", false);
    ASSERT_TRUE(field.ready());
    for (const int perKey : {0, 20, 40, 60, 120}) {
        SCOPED_TRACE(std::to_string(perKey) + " ms a key");
        field.clear();
        ASSERT_TRUE(type("go ;shrug on", perKey));
        EXPECT_TRUE(waitForText(field, "go \u00AF\\_(\u30C4)_/\u00AF on"));
        ASSERT_TRUE(waitForClipboard("previous clipboard"));
        ASSERT_TRUE(mainQueue.runUntil([&] { return !engine->isExpanding(); }));
    }
}

// The owner tells its own windows; keys typed there keep their triggers, and the next window
// that takes the keyboard, another program's, expands again.
TEST_F(LiveExpanderX11, TriggersTypedIntoTheOwnersWindowsStayAsTyped) {
    testing::TestTextField own("zelk-palette", "Zelkora", false);
    ASSERT_TRUE(own.ready());
    const std::uint64_t ownWindow = own.windowID();
    engine->setOwnWindowFilter([ownWindow](std::uint64_t window) { return window == ownWindow; });
    ASSERT_TRUE(type("find ;sig"));
    ASSERT_TRUE(waitForText(own, "find ;sig"));
    (void)mainQueue.runUntil([] { return false; }, 300ms);
    EXPECT_EQ(own.text(), "find ;sig");
    EXPECT_TRUE(expanded.empty());

    testing::TestTextField other("zelk-editor", "ZelkEditor", false);
    ASSERT_TRUE(other.ready());
    ASSERT_TRUE(type("x ;sig"));
    EXPECT_TRUE(waitForText(other, "x Best regards, Ada"));
    EXPECT_EQ(own.text(), "find ;sig");
}

} // namespace
} // namespace zelkora
