#include "ZelkoraCore/Store/LaunchStateSaver.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Support/WriteGate.hpp"

namespace zelkora {
namespace {

LaunchPersistedState stateWithUse(const std::string& key) {
    LaunchPersistedState state = LaunchStore::defaultState();
    state.frecency.insert_or_assign(key, FrecencyRecord{1, zelk::Date{}});
    return state;
}

// What the writer saw, in order, and on which thread.
struct Writes {
    std::mutex mutex;
    std::vector<std::string> keys;
    std::vector<std::thread::id> threads;
    std::vector<std::uint64_t> reported;

    std::vector<std::string> seen() {
        const std::lock_guard lock(mutex);
        return keys;
    }
};

struct GatedSaver {
    zelk::testing::WriteGate gate;
    Writes writes;
    std::optional<LaunchStoreError> failWith;
    std::unique_ptr<LaunchStateSaver> saver = std::make_unique<LaunchStateSaver>(
        [this](const LaunchPersistedState& state) -> LaunchStateSaver::Result {
            gate.pass();
            const std::lock_guard lock(writes.mutex);
            writes.keys.push_back(state.frecency.begin()->first);
            writes.threads.push_back(std::this_thread::get_id());
            if (failWith) {
                return std::unexpected(*failWith);
            }
            return LaunchStore::Saved{};
        },
        [this](const LaunchStateSaver::Outcome& outcome) {
            const std::lock_guard lock(writes.mutex);
            writes.reported.push_back(outcome.generation);
        });
};

// A save held up in the writer leaves the caller free; saves handed over meanwhile collapse into
// the latest, which is written next, on the saver's thread, and reported in order.
TEST(LaunchStateSaverTests, WritesOffTheCallersThreadAndTheLatestWins) {
    GatedSaver s;
    s.gate.close();
    const auto first = s.saver->submit(stateWithUse("app:first"));
    ASSERT_TRUE(s.gate.waitForArrivals(1)) << "the first save is being written";
    EXPECT_FALSE(s.saver->idle());
    (void)s.saver->submit(stateWithUse("app:second"));
    const auto latest = s.saver->submit(stateWithUse("app:third"));
    EXPECT_LT(first, latest);
    EXPECT_TRUE(s.writes.seen().empty()) << "nothing is written while the writer is held";
    s.gate.open();
    const auto last = s.saver->flush();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->generation, latest);
    EXPECT_TRUE(last->result.has_value());
    EXPECT_TRUE(s.saver->idle());
    EXPECT_EQ(s.writes.seen(), (std::vector<std::string>{"app:first", "app:third"}));
    for (const auto& thread : s.writes.threads) {
        EXPECT_NE(thread, std::this_thread::get_id());
    }
    s.saver.reset();
    EXPECT_EQ(s.writes.reported, (std::vector<std::uint64_t>{first, latest}));
}

// Destroying the saver (the app quitting) while a save is written and another waits writes the
// one that waits before the thread is joined; a failure is the outcome flush gives.
TEST(LaunchStateSaverTests, NothingWaitingIsLostWhenItStopsAndFailuresComeBack) {
    GatedSaver s;
    s.gate.close();
    (void)s.saver->submit(stateWithUse("app:written"));
    ASSERT_TRUE(s.gate.waitForArrivals(1));
    (void)s.saver->submit(stateWithUse("app:waiting"));
    std::thread release([&] { s.gate.open(); });
    s.saver.reset();
    release.join();
    EXPECT_EQ(s.writes.seen(), (std::vector<std::string>{"app:written", "app:waiting"}));

    GatedSaver failing;
    failing.failWith = LaunchStoreError(LaunchStoreError::Kind::fileSystem, "No space left on device");
    const auto generation = failing.saver->submit(stateWithUse("app:full"));
    const auto last = failing.saver->flush();
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->generation, generation);
    ASSERT_FALSE(last->result.has_value());
    EXPECT_EQ(last->result.error().detail(), "No space left on device");
}

// A save that has not begun can be taken back; one being written cannot.
TEST(LaunchStateSaverTests, AWaitingSaveCanBeWithdrawn) {
    GatedSaver s;
    EXPECT_FALSE(s.saver->withdrawPending());
    s.gate.close();
    (void)s.saver->submit(stateWithUse("app:written"));
    ASSERT_TRUE(s.gate.waitForArrivals(1));
    EXPECT_FALSE(s.saver->withdrawPending()) << "the one being written stays";
    (void)s.saver->submit(stateWithUse("app:withdrawn"));
    EXPECT_TRUE(s.saver->withdrawPending());
    s.gate.open();
    (void)s.saver->flush();
    EXPECT_EQ(s.writes.seen(), (std::vector<std::string>{"app:written"}));
}

// With the real store, the file ends with the latest state handed over.
TEST(LaunchStateSaverTests, TheStateFileEndsWithTheLatestSave) {
    zelk::testing::TempHome home;
    const LaunchStore store(home.path() / "data");
    (void)store.load();
    LaunchStateSaver saver([&](const LaunchPersistedState& state) { return store.save(state); }, {});
    for (int i = 0; i < 20; ++i) {
        (void)saver.submit(stateWithUse("app:n" + std::to_string(i)));
    }
    const auto last = saver.flush();
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(last->result.has_value());
    const auto onDisk = LaunchStore(home.path() / "data").load();
    ASSERT_EQ(onDisk.frecency.size(), 1u);
    EXPECT_EQ(onDisk.frecency.begin()->first, "app:n19");
}

} // namespace
} // namespace zelkora
