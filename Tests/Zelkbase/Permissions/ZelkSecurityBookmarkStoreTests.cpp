#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "Zelkbase/Permissions/ZelkSecurityBookmarkStore.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using zelk::testing::TempHome;

// Bookmarks as "<scoped|plain>|<generation>|<path>": a scoped one resolves only with the scoped
// option, and one made before its item's generation moved on is stale. Moved items resolve to
// their new place.
class FakeBookmarks final : public platform::FileBookmarks {
  public:
    std::expected<std::string, platform::FileError> createBookmark(const fs::path& item,
                                                                   bool scoped) override {
        ++creations;
        if ((scoped && refuseScoped) || (!scoped && refusePlain) || !existing.contains(item.string())) {
            return std::unexpected(
                platform::FileError{scoped ? "no scope" : "cannot bookmark " + item.string(), 2});
        }
        return std::string(scoped ? "scoped" : "plain") + "|" + std::to_string(generationOf(item.string())) +
               "|" + item.string();
    }

    std::optional<platform::ResolvedBookmark> resolveBookmark(std::string_view data, bool scoped) override {
        const auto first = data.find('|');
        const auto second = data.find('|', first + 1);
        if (first == std::string_view::npos || second == std::string_view::npos ||
            (data.substr(0, first) == "scoped") != scoped) {
            return std::nullopt;
        }
        std::string path(data.substr(second + 1));
        const int made = std::stoi(std::string(data.substr(first + 1, second - first - 1)));
        bool stale = made < generationOf(path);
        if (auto to = moved.find(path); to != moved.end()) {
            path = to->second;
            stale = true;
        }
        if (!existing.contains(path)) {
            return std::nullopt;
        }
        return platform::ResolvedBookmark{path, stale};
    }

    bool startAccessing(const fs::path& item) override {
        std::lock_guard guard(mutex);
        ++starts[item.string()];
        return !refuseAccess.contains(item.string());
    }

    void stopAccessing(const fs::path& item) override {
        std::lock_guard guard(mutex);
        ++stops[item.string()];
    }

    int generationOf(const std::string& path) const {
        const auto found = generation.find(path);
        return found == generation.end() ? 0 : found->second;
    }

    std::set<std::string> existing;
    std::map<std::string, int> generation;
    std::map<std::string, std::string> moved;
    std::set<std::string> refuseAccess;
    bool refuseScoped = false;
    bool refusePlain = false;
    int creations = 0;
    std::mutex mutex;
    std::map<std::string, int> starts;
    std::map<std::string, int> stops;
};

class BookmarkStoreTest : public ::testing::Test {
  protected:
    std::optional<std::string> storedBookmark(const std::string& path) {
        const auto value = defaults.value(kKey);
        if (!value || !value->contains(path)) {
            return std::nullopt;
        }
        return crypto::base64Decode((*value)[path].get<std::string>());
    }

    static constexpr const char* kKey = "grants";
    TempHome home;
    platform::UserDefaults defaults{"com.halvero.bookmark-tests"};
    std::shared_ptr<FakeBookmarks> fake = std::make_shared<FakeBookmarks>();
    ZelkSecurityBookmarkStore store{kKey, defaults, fake};
};

TEST_F(BookmarkStoreTest, SpellingsOfOneFolderAddressOneEntry) {
    const std::string full = home.path().string() + "/Projects";
    fake->existing.insert(full);
    store.saveBookmark(full + "/");
    for (const std::string& spelling : {std::string("~/Projects"), full, full + "/", full + "/./",
                                        home.path().string() + "/x/../Projects"}) {
        EXPECT_TRUE(store.hasBookmark(spelling)) << spelling;
    }
    store.saveBookmark(full + "/.");
    EXPECT_EQ(store.savedPaths().size(), 1u);
    EXPECT_EQ(store.savedPaths().front(), full);
}

TEST_F(BookmarkStoreTest, SavingFallsBackToPlainBookmarksAndReportsThePlainFailure) {
    fake->existing = {"/data/a", "/data/b"};
    fake->refuseScoped = true;
    store.saveBookmark("/data/a");
    EXPECT_EQ(storedBookmark("/data/a"), "plain|0|/data/a");
    EXPECT_EQ(store.resolveBookmark("/data/a"), fs::path("/data/a")); // resolved without the scope

    fake->refusePlain = true;
    try {
        store.saveBookmark("/data/b");
        FAIL() << "saving without any bookmark must throw";
    } catch (const ZelkSecurityBookmarkError& error) {
        EXPECT_EQ(error.cause(), "cannot bookmark /data/b");
        EXPECT_EQ(error.description(ZelkLanguage::en), "Cannot save the bookmark: cannot bookmark /data/b");
    }
    EXPECT_EQ(store.savedPaths(), std::vector<std::string>{"/data/a"});
}

TEST_F(BookmarkStoreTest, SavingAgainKeepsOneEntryWithTheNewerBookmark) {
    fake->existing = {"/data/a"};
    store.saveBookmark("/data/a");
    fake->generation["/data/a"] = 3;
    store.saveBookmark("/data/a");
    EXPECT_EQ(storedBookmark("/data/a"), "scoped|3|/data/a");
    EXPECT_EQ(store.savedPaths().size(), 1u);
}

TEST_F(BookmarkStoreTest, StaleBookmarksAreRefreshedWhenResolved) {
    fake->existing = {"/data/a", "/data/old", "/data/new"};
    store.saveBookmark("/data/a");
    store.saveBookmark("/data/old");
    fake->generation["/data/a"] = 1;
    EXPECT_EQ(store.resolveBookmark("/data/a"), fs::path("/data/a"));
    EXPECT_EQ(storedBookmark("/data/a"), "scoped|1|/data/a");
    const int creations = fake->creations;
    EXPECT_EQ(store.resolveBookmark("/data/a"), fs::path("/data/a"));
    EXPECT_EQ(fake->creations, creations) << "a fresh bookmark is not refreshed again";

    // A moved item: the fresh bookmark lands under the new path, the old entry stays.
    fake->moved["/data/old"] = "/data/new";
    EXPECT_EQ(store.resolveAllBookmarks(), (std::vector<fs::path>{"/data/a", "/data/new"}));
    EXPECT_EQ(store.savedPaths(), (std::vector<std::string>{"/data/a", "/data/new", "/data/old"}));
}

TEST_F(BookmarkStoreTest, UnresolvableEntriesAreSkipped) {
    fake->existing = {"/data/a", "/data/b"};
    store.saveBookmark("/data/b");
    store.saveBookmark("/data/a");
    fake->existing.erase("/data/b");
    EXPECT_FALSE(store.resolveBookmark("/data/b"));
    EXPECT_FALSE(store.resolveBookmark("/data/never"));
    EXPECT_EQ(store.resolveAllBookmarks(), std::vector<fs::path>{"/data/a"});
    EXPECT_EQ(store.startAccessingAllSavedBookmarks(), std::vector<fs::path>{"/data/a"});
}

TEST_F(BookmarkStoreTest, ForeignStoredValuesReadAsEmptyAndAreReplaced) {
    fake->existing = {"/data/a"};
    const json::Value foreign[] = {"text", json::Value::array({1}), json::Value{{"/data/x", 7}},
                                   json::Value{{"/data/x", "not base64!"}}};
    for (const json::Value& value : foreign) {
        ASSERT_TRUE(defaults.set(kKey, value));
        EXPECT_TRUE(store.savedPaths().empty()) << value.dump();
        EXPECT_TRUE(store.resolveAllBookmarks().empty());
    }
    store.saveBookmark("/data/a");
    EXPECT_EQ(defaults.value(kKey)->size(), 1u);
    EXPECT_EQ(store.savedPaths(), std::vector<std::string>{"/data/a"});
}

TEST_F(BookmarkStoreTest, ScopedAccessStartsOncePerPathUntilStopped) {
    fake->existing = {"/data/a", "/data/b"};
    store.saveBookmark("/data/a");
    store.saveBookmark("/data/b");
    EXPECT_EQ(store.startAccessing("/data/a/"), fs::path("/data/a"));
    EXPECT_EQ(store.startAccessing("/data/./a"), fs::path("/data/a"));
    EXPECT_EQ(fake->starts["/data/a"], 1);

    store.stopAccessing("/data/b"); // not active: nothing happens
    EXPECT_EQ(fake->stops["/data/b"], 0);
    store.stopAccessing("/data/a");
    EXPECT_EQ(fake->stops["/data/a"], 1);
    store.startAccessing("/data/a");
    EXPECT_EQ(fake->starts["/data/a"], 2);

    EXPECT_EQ(store.startAccessingAllSavedBookmarks(), (std::vector<fs::path>{"/data/a", "/data/b"}));
    EXPECT_EQ(fake->starts["/data/a"], 2) << "already active";
    EXPECT_EQ(fake->starts["/data/b"], 1);
    store.stopAccessingAll();
    EXPECT_EQ(fake->stops["/data/a"], 2);
    EXPECT_EQ(fake->stops["/data/b"], 1);
    store.stopAccessingAll();
    EXPECT_EQ(fake->stops["/data/a"], 2);
}

TEST_F(BookmarkStoreTest, RefusedAccessStillGivesTheItemButIsNotRecorded) {
    fake->existing = {"/data/a"};
    fake->refuseAccess = {"/data/a"};
    store.saveBookmark("/data/a");
    EXPECT_EQ(store.startAccessing("/data/a"), fs::path("/data/a"));
    EXPECT_EQ(store.startAccessing("/data/a"), fs::path("/data/a"));
    EXPECT_EQ(fake->starts["/data/a"], 2);
    store.stopAccessingAll();
    EXPECT_EQ(fake->stops["/data/a"], 0);
}

TEST_F(BookmarkStoreTest, ConcurrentStartsAreBalancedByStops) {
    fake->existing = {"/data/a"};
    store.saveBookmark("/data/a");
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([this] { EXPECT_EQ(store.startAccessing("/data/a"), fs::path("/data/a")); });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    store.stopAccessingAll();
    EXPECT_EQ(fake->starts["/data/a"], fake->stops["/data/a"]);
}

TEST_F(BookmarkStoreTest, RemovingStopsAccessAndDropsTheOlderUnstandardizedEntry) {
    fake->existing = {"/data/a"};
    store.saveBookmark("/data/a");
    json::Value record = *defaults.value(kKey);
    record["/data/a/"] = crypto::base64Encode("plain|0|/data/a"); // an older writer's key
    ASSERT_TRUE(defaults.set(kKey, record));
    store.startAccessing("/data/a");

    store.removeBookmark("/data/a/");
    EXPECT_EQ(fake->stops["/data/a"], 1);
    EXPECT_TRUE(store.savedPaths().empty());
    store.removeBookmark("/data/none");
    EXPECT_TRUE(defaults.value(kKey)->is_object());
}

TEST_F(BookmarkStoreTest, ScopedBodyRunsAndStopsOnlyWhatItStarted) {
    fake->refuseAccess = {"/data/refused"};
    EXPECT_EQ(store.withScopedAccess("/data/ok", [] { return 42; }), 42);
    EXPECT_EQ(fake->stops["/data/ok"], 1);
    EXPECT_THROW(store.withScopedAccess("/data/ok", []() -> int { throw std::runtime_error("body"); }),
                 std::runtime_error);
    EXPECT_EQ(fake->stops["/data/ok"], 2);
    bool ran = false;
    store.withScopedAccess("/data/refused", [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(fake->stops["/data/refused"], 0);
    store.stopAccessingAll();
    EXPECT_EQ(fake->stops["/data/ok"], 2) << "the active set is not touched";
}

TEST(ZelkSecurityBookmarkStore, LinuxBookmarksAreStandardizedPathsOfExistingItems) {
    const TempHome home;
    platform::UserDefaults defaults("com.halvero.bookmark-tests");
    ZelkSecurityBookmarkStore store("grants", defaults);
    const fs::path folder = home.path() / "Work";
    fs::create_directories(folder);

    store.saveBookmark(folder.string() + "/./");
    EXPECT_TRUE(store.hasBookmark("~/Work"));
    EXPECT_EQ(store.resolveBookmark("~/Work/"), folder);
    EXPECT_EQ(store.startAccessing("~/Work"), folder);
    EXPECT_EQ(store.withScopedAccess(folder, [] { return 1; }), 1);
    store.stopAccessingAll();

    EXPECT_THROW(store.saveBookmark(home.path() / "missing"), ZelkSecurityBookmarkError);
    fs::remove(folder);
    EXPECT_FALSE(store.resolveBookmark("~/Work"));
    EXPECT_TRUE(store.hasBookmark("~/Work"));
}

} // namespace
} // namespace zelk
