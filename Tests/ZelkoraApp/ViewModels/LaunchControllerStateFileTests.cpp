// The state file as the app lives with it: an unusable one at start, saves that fail and are
// tried again, quitting with a change not yet on disk, and other programs writing the file.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Support/TempHome.hpp"
#include "Support/WriteGate.hpp"
#include "ZelkoraApp/ViewModels/LaunchControllerFixture.hpp"

namespace zelkora::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::vector<fs::path> damagedCopies(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path().filename().string().starts_with("launch-state.damaged-")) {
            found.push_back(entry.path());
        }
    }
    return found;
}

bool hasSnippet(const LaunchPersistedState& state, const std::string& trigger) {
    return std::any_of(state.snippets.begin(), state.snippets.end(),
                       [&](const auto& snippet) { return snippet.trigger == trigger; });
}

bool hasWebSearch(const std::vector<WebSearchShortcut>& searches, const std::string& keyword) {
    return std::any_of(searches.begin(), searches.end(), [&](const auto& search) { return search.keyword == keyword; });
}

bool logged(const zelk::ZelkAppLogger& logger, zelk::ZelkLogLevel level, const std::string& start) {
    const auto entries = logger.recentEntries(50, level);
    return std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.message.starts_with(start); });
}

// The data folder turned into a file: nothing can be written there (also as root).
void breakDataFolder(const fs::path& folder) {
    fs::remove_all(folder);
    zelk::testing::writeTextFile(folder, "not a folder");
}

void mendDataFolder(const fs::path& folder) {
    fs::remove(folder);
}

// Each shape of a state file that cannot be used, at start: the user's view says what was set
// aside, where and why, and keeps saying it until dismissed; the file's content, or the entry
// itself when it cannot be read, is kept beside.
TEST(LaunchControllerStateFileTests, AnUnusableStateFileAtStartIsSetAsideAndTold) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a NUL and a second document",
         [](const fs::path& file) {
             zelk::testing::writeTextFile(file, LaunchStore::encodeBackupJSON(LaunchStore::defaultState()) +
                                                    std::string(1, '\0') + "{}");
         },
         "invalid character NUL"},
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "FIFO"},
        {"a link to nowhere", [](const fs::path& file) { fs::create_symlink("gone/launch-state.json", file); },
         "which does not exist"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        ControllerHarness h;
        fs::create_directories(h.dataFolder);
        test.make(h.dataFolder / "launch-state.json");
        auto& c = h.start();
        const auto copies = damagedCopies(h.dataFolder);
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_THAT(c.stateFileNotice(), ::testing::HasSubstr("started from the defaults"));
        EXPECT_THAT(c.stateFileNotice(), ::testing::HasSubstr(test.reason));
        EXPECT_THAT(c.stateFileNotice(), ::testing::HasSubstr(copies.front().string()));
        EXPECT_TRUE(logged(c.logger(), zelk::ZelkLogLevel::warn, "State file unusable"));
        runEventLoop(h.environment.timings.toast * 2);
        EXPECT_FALSE(c.stateFileNotice().empty()) << "it stays until dismissed";
        c.dismissStateFileNotice();
        EXPECT_TRUE(c.stateFileNotice().empty());
        EXPECT_FALSE(fs::exists(h.dataFolder / "gone")) << "no folder where a link points";
    }
}

TEST(LaunchControllerStateFileTests, AFailedSaveIsTriedAgainUntilItSucceeds) {
    ControllerHarness h;
    h.environment.timings.saveRetry = 40ms;
    h.environment.timings.saveRetryLongest = 100ms;
    auto& c = h.start();
    breakDataFolder(h.dataFolder);
    c.addSnippet(";retry", "", "x");
    c.flushPendingSaves();
    EXPECT_THAT(c.unsavedChanges(), ::testing::StartsWith("Your changes are not saved yet"));
    runEventLoop(250ms);
    EXPECT_FALSE(c.unsavedChanges().empty()) << "still failing";
    mendDataFolder(h.dataFolder); // the disk has room again; the user changes nothing
    ASSERT_TRUE(waitUntil([&] { return c.unsavedChanges().empty(); }));
    EXPECT_TRUE(hasSnippet(h.store().load(), ";retry"));
    EXPECT_TRUE(logged(c.logger(), zelk::ZelkLogLevel::info, "The launcher state was saved after an earlier failure"));
}

TEST(LaunchControllerStateFileTests, QuitSavesWhatIsNotSavedYetOrSaysItCouldNot) {
    {
        ControllerHarness h;
        h.environment.timings.saveRetry = std::chrono::hours(1);
        auto& c = h.start();
        breakDataFolder(h.dataFolder);
        c.addSnippet(";quit", "", "x");
        mendDataFolder(h.dataFolder);
        h.stop();
        EXPECT_TRUE(hasSnippet(h.store().load(), ";quit")) << "saved at quit";
    }
    ControllerHarness h;
    auto& c = h.start();
    breakDataFolder(h.dataFolder);
    c.addSnippet(";lost", "", "x");
    ::testing::internal::CaptureStderr();
    h.stop();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, ::testing::HasSubstr("Zelkora quit without saving your latest changes"));
    const zelk::ZelkAppLogger log("Zelkora", h.environment.logDirectory, zelk::ZelkAppLogger::sharedMaxFileBytes,
                                  zelk::ZelkAppLogger::sharedMaxRotatedFiles, zelk::ZelkAppLogger::VersionProvider{});
    EXPECT_TRUE(logged(log, zelk::ZelkLogLevel::error, "Zelkora quit without saving your latest changes"));
}

// The state file's writer as the controller's saver calls it, held at a gate: which thread each
// write ran on and which launches it held.
struct GatedWrites {
    zelk::testing::WriteGate gate;
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    std::vector<std::size_t> recordCounts;

    void install(LaunchControllerEnvironment& environment) {
        environment.writeState = [this](const LaunchStore& store, const LaunchPersistedState& state) {
            gate.pass();
            {
                const std::lock_guard lock(mutex);
                threads.push_back(std::this_thread::get_id());
                recordCounts.push_back(state.frecency.size());
            }
            return store.save(state);
        };
    }
};

// A launch hands its save to the saver's thread and returns while the write is held; launches
// made meanwhile collapse into one save of the latest state, and the file ends with it.
TEST(LaunchControllerStateFileTests, SavesRunOffTheMainThreadAndTheLatestWins) {
    ControllerHarness h;
    auto writes = std::make_shared<GatedWrites>();
    writes->install(h.environment);
    auto& c = h.start();
    c.flushPendingSaves();
    const int before = writes->gate.arrivals();
    writes->gate.close();
    ASSERT_TRUE(c.recordFrecency("app:held.one"));
    ASSERT_TRUE(writes->gate.waitForArrivals(before + 1)) << "the write runs while the main thread goes on";
    ASSERT_TRUE(c.recordFrecency("app:held.two"));
    ASSERT_TRUE(c.recordFrecency("app:held.three"));
    runEventLoop(50ms);
    EXPECT_EQ(writes->gate.arrivals(), before + 1) << "no second write while the first is held";
    EXPECT_EQ(LaunchStore(h.dataFolder).load().frecency.count("app:held.one"), 0u) << "not written yet";
    writes->gate.open();
    const LaunchPersistedState saved = h.store().load();
    for (const char* key : {"app:held.one", "app:held.two", "app:held.three"}) {
        EXPECT_EQ(saved.frecency.count(key), 1u) << key;
    }
    const std::lock_guard lock(writes->mutex);
    ASSERT_EQ(writes->threads.size(), static_cast<std::size_t>(before + 2)) << "the held launches took two writes";
    EXPECT_EQ(writes->recordCounts.back(), c.frecency().size());
    for (const auto& thread : writes->threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
    }
}

// Quitting while one save is held and another waits writes the latest state.
TEST(LaunchControllerStateFileTests, QuitWritesTheSaveThatWaits) {
    ControllerHarness h;
    auto writes = std::make_shared<GatedWrites>();
    writes->install(h.environment);
    auto& c = h.start();
    c.flushPendingSaves();
    const int before = writes->gate.arrivals();
    writes->gate.close();
    ASSERT_TRUE(c.recordFrecency("app:quit.one"));
    ASSERT_TRUE(writes->gate.waitForArrivals(before + 1));
    ASSERT_TRUE(c.recordFrecency("app:quit.two"));
    std::thread release([&] { writes->gate.open(); });
    h.stop();
    release.join();
    const LaunchPersistedState saved = LaunchStore(h.dataFolder).load();
    EXPECT_EQ(saved.frecency.count("app:quit.one"), 1u);
    EXPECT_EQ(saved.frecency.count("app:quit.two"), 1u);
}

// An edit made in place (truncated and written, as some editors save) is read once it is still.
TEST(LaunchControllerStateFileTests, AnOutsideEditInPlaceIsRead) {
    ControllerHarness h;
    auto& c = h.start();
    LaunchPersistedState state = h.store().load();
    state.webSearches.push_back(
        WebSearchShortcut{*zelk::crypto::Uuid::random(), "zz", "Outside", "https://example.org/?q={query}"});
    const std::string text = LaunchStore::encodeBackupJSON(state);
    {
        std::ofstream inPlace(h.dataFolder / "launch-state.json", std::ios::trunc | std::ios::binary);
        inPlace << text;
    }
    EXPECT_TRUE(waitUntil([&] { return hasWebSearch(c.webSearches(), "zz"); }));
}

// Another program writes the file in place, in pieces, with pauses longer than the settle time,
// while the user launches things: each half file is set aside once, no more than five copies are
// kept, the user is told (one notice, not one per piece), and none of the launches is lost.
TEST(LaunchControllerStateFileTests, AnOutsideWriterInPiecesLosesNoLaunch) {
    ControllerHarness h;
    h.environment.timings.stateFileSettle = 60ms;
    auto& c = h.start();
    LaunchPersistedState state = h.store().load();
    state.webSearches.push_back(
        WebSearchShortcut{*zelk::crypto::Uuid::random(), "zz", "Outside", "https://example.org/?q={query}"});
    const std::string text = LaunchStore::encodeBackupJSON(state);
    const int fd = ::open((h.dataFolder / "launch-state.json").c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    constexpr int pieces = 10;
    for (int i = 0; i < pieces; ++i) {
        const std::size_t from = text.size() * static_cast<std::size_t>(i) / pieces;
        const std::size_t to = text.size() * static_cast<std::size_t>(i + 1) / pieces;
        const std::string piece = text.substr(from, to - from);
        ASSERT_EQ(::write(fd, piece.data(), piece.size()), static_cast<ssize_t>(piece.size()));
        runEventLoop(150ms);
        ASSERT_TRUE(c.recordFrecency("app:launched." + std::to_string(i)));
        runEventLoop(20ms);
    }
    ::close(fd);
    runEventLoop(300ms);
    const auto copies = damagedCopies(h.dataFolder);
    EXPECT_GE(copies.size(), 1u);
    EXPECT_LE(copies.size(), LaunchStore::keptAsideCopies);
    EXPECT_THAT(c.stateFileNotice(), ::testing::HasSubstr("changed outside Zelkora"));
    const LaunchPersistedState saved = h.store().load();
    for (int i = 0; i < pieces; ++i) {
        const std::string key = "app:launched." + std::to_string(i);
        EXPECT_EQ(c.frecency().count(key), 1u) << key;
        EXPECT_EQ(saved.frecency.count(key), 1u) << key;
    }
}

} // namespace
} // namespace zelkora::testing
