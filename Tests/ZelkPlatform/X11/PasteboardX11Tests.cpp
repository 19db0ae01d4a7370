#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "Support/CommandOutput.hpp"

#include "ZelkPlatform/DesktopInput.hpp"

namespace zelk::platform {
namespace {

using namespace std::chrono_literals;

// Runs a shell command; its standard output, or nullopt when it failed.
std::optional<std::string> run(const std::string& command) {
    return zelk::testing::commandOutput(command);
}

std::optional<std::string> xclipRead(const std::string& target = "UTF8_STRING") {
    return run("timeout 5 xclip -selection clipboard -o -t " + target + " 2>/dev/null");
}

// xclip stays in the background as the selection's owner until someone else takes it.
void xclipWrite(const std::string& path, const std::string& target) {
    ASSERT_TRUE(
        run("timeout 20 xclip -selection clipboard -t " + target + " -i " + path + " >/dev/null 2>&1 &"));
}

template <typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds timeout = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(10ms);
    }
    return condition();
}

class X11Pasteboard : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-services"; }

    std::string tempFile(const std::string& content) {
        const std::string path = ::testing::TempDir() + "/clip-" + std::to_string(counter_++);
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(content.data(), 1, content.size(), file);
        std::fclose(file);
        return path;
    }

  private:
    int counter_ = 0;
};

TEST_F(X11Pasteboard, OtherClientsReadWhatWeOwnAndWeReadWhatTheyOwn) {
    auto pasteboard = makeSystemPasteboard();
    ASSERT_TRUE(pasteboard->setString("gr\xC3\xBC\xC3\x9F dich"));
    EXPECT_EQ(xclipRead(), "gr\xC3\xBC\xC3\x9F dich");
    EXPECT_EQ(xclipRead("STRING"), "gr\xFC\xDF dich") << "STRING is Latin-1";
    EXPECT_EQ(pasteboard->string(), "gr\xC3\xBC\xC3\x9F dich");

    const auto before = pasteboard->changeCount();
    xclipWrite(tempFile("from xclip"), "UTF8_STRING");
    EXPECT_TRUE(eventually([&] { return pasteboard->changeCount() != before; }))
        << "losing the selection counts as a change";
    EXPECT_TRUE(eventually([&] { return pasteboard->string() == "from xclip"; }));

    pasteboard->clearContents();
    EXPECT_EQ(pasteboard->string(), std::nullopt);
    EXPECT_TRUE(pasteboard->items().empty());
}

TEST_F(X11Pasteboard, SnapshotsKeepEveryReadableFormatAndRestoreThem) {
    auto original = makeSystemPasteboard();
    const std::string png("\x89PNG\r\n\x1a\n\0\0binary", 16);
    const PasteboardItem item{
        {{"image/png", png}, {"UTF8_STRING", "caption"}, {"text/html", "<b>caption</b>"}}};
    ASSERT_TRUE(original->writeItems({item}));

    auto expander = makeSystemPasteboard();
    const auto snapshot = expander->items();
    ASSERT_EQ(snapshot.size(), 1u);
    // Every format in the owner's order, then the other names text is offered under.
    ASSERT_GE(snapshot[0].entries.size(), item.entries.size());
    EXPECT_TRUE(std::equal(item.entries.begin(), item.entries.end(), snapshot[0].entries.begin()));
    for (std::size_t i = item.entries.size(); i < snapshot[0].entries.size(); ++i) {
        EXPECT_EQ(snapshot[0].entries[i].second, "caption") << snapshot[0].entries[i].first;
    }

    ASSERT_TRUE(expander->setString("expansion"));
    EXPECT_EQ(original->string(), "expansion");
    ASSERT_TRUE(expander->writeItems(snapshot));
    original.reset();
    EXPECT_EQ(xclipRead("image/png"), png);
    EXPECT_EQ(xclipRead("text/html"), "<b>caption</b>");
    EXPECT_EQ(xclipRead(), "caption");
}

TEST_F(X11Pasteboard, ReadsDataSentInPieces) {
    // Large enough that xclip hands it over incrementally.
    std::string large(3 * 1024 * 1024, 'x');
    for (std::size_t i = 0; i < large.size(); i += 997) {
        large[i] = static_cast<char>('a' + i % 26);
    }
    xclipWrite(tempFile(large), "UTF8_STRING");
    auto pasteboard = makeSystemPasteboard();
    std::optional<std::string> read;
    EXPECT_TRUE(eventually([&] {
        read = pasteboard->string();
        return read && read->size() == large.size();
    }));
    EXPECT_TRUE(read && *read == large);
}

} // namespace
} // namespace zelk::platform
