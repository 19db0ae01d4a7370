#include "ZelkoraCore/Apps/LaunchAppIconCache.hpp"

#include <set>
#include <string>

#include <gtest/gtest.h>

namespace zelkora {
namespace {

// A file system of the given paths and a loader that counts its calls.
struct FakeDisk {
    std::set<std::string> files;
    int existsCalls = 0;
    int loads = 0;

    LaunchAppIconCache cache(std::int64_t limit = LaunchAppIconCache::defaultCountLimit) {
        return LaunchAppIconCache(
            limit,
            [this](const std::string& path) {
                ++existsCalls;
                return files.contains(path);
            },
            [this](const std::string& path) {
                ++loads;
                return std::make_shared<const LaunchAppIcon>(LaunchAppIcon{"png", {path.begin(), path.end()}});
            });
    }
};

TEST(LaunchAppIconCache, CountLimitIsAtLeastOne) {
    FakeDisk disk;
    EXPECT_EQ(disk.cache(0).countLimit(), 1u);
    EXPECT_EQ(disk.cache(-5).countLimit(), 1u);
    EXPECT_EQ(disk.cache(300).countLimit(), 300u);
    EXPECT_EQ(LaunchAppIconCache().countLimit(), 256u);
}

TEST(LaunchAppIconCache, LoadsAnIconOnceAndRemembersMissingPaths) {
    FakeDisk disk{{"/apps/A.app"}};
    auto cache = disk.cache();
    const auto first = cache.icon(std::string("/apps/A.app"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(cache.icon(std::string("/apps/A.app")), first);
    EXPECT_EQ(disk.loads, 1);
    EXPECT_EQ(disk.existsCalls, 1);
    EXPECT_EQ(cache.cacheHits(), 1);
    EXPECT_EQ(cache.diskLookups(), 1);

    EXPECT_EQ(cache.icon(std::string("/apps/Gone.app")), nullptr);
    EXPECT_EQ(cache.icon(std::string("/apps/Gone.app")), nullptr);
    EXPECT_EQ(disk.existsCalls, 2);
    EXPECT_EQ(cache.negativeCacheHits(), 1);

    cache.invalidate("/apps/Gone.app");
    EXPECT_EQ(cache.icon(std::string("/apps/Gone.app")), nullptr);
    EXPECT_EQ(cache.diskLookups(), 3);

    EXPECT_EQ(cache.icon(std::nullopt), nullptr);
    EXPECT_EQ(cache.icon(std::string()), nullptr);
    EXPECT_EQ(cache.diskLookups() + cache.cacheHits() + cache.negativeCacheHits(), 5);
}

TEST(LaunchAppIconCache, AnApplicationWithoutAnIconIsLoadedOnlyOnce) {
    int loads = 0;
    LaunchAppIconCache cache(
        LaunchAppIconCache::defaultCountLimit, [](const std::string&) { return true; },
        [&loads](const std::string&) {
            ++loads;
            return LaunchAppIconImage();
        });
    EXPECT_EQ(cache.icon(std::string("/apps/plain.desktop")), nullptr);
    EXPECT_EQ(cache.icon(std::string("/apps/plain.desktop")), nullptr);
    EXPECT_EQ(loads, 1) << "its entry was read again";
    EXPECT_EQ(cache.negativeCacheHits(), 1);
    cache.invalidate("/apps/plain.desktop");
    EXPECT_EQ(cache.icon(std::string("/apps/plain.desktop")), nullptr);
    EXPECT_EQ(loads, 2);
}

TEST(LaunchAppIconCache, NegativeCacheIsClearedWholeWhenFull) {
    FakeDisk disk;
    auto cache = disk.cache();
    std::vector<std::string> paths;
    for (int i = 0; i < 512; ++i) {
        paths.push_back("/missing/" + std::to_string(i));
    }
    paths.push_back("");
    cache.prewarm(paths);
    EXPECT_EQ(cache.missingPathCount(), 512u);
    EXPECT_EQ(cache.diskLookups(), 512);
    cache.prewarm({"/missing/0", "/missing/new"});
    EXPECT_EQ(cache.negativeCacheHits(), 1);
    EXPECT_EQ(cache.missingPathCount(), 1u);
}

TEST(LaunchAppIconCache, ClearingKeepsOrDropsWhatItSays) {
    FakeDisk disk{{"/apps/A.app"}};
    auto cache = disk.cache();
    cache.prewarm({"/apps/A.app", "/apps/B.app"});
    cache.clearNegativeCache();
    EXPECT_EQ(cache.missingPathCount(), 0u);
    (void)cache.icon(std::string("/apps/A.app"));
    EXPECT_EQ(cache.cacheHits(), 1);
    cache.clearAll();
    (void)cache.icon(std::string("/apps/A.app"));
    EXPECT_EQ(disk.loads, 2);
}

TEST(LaunchAppIconCache, EvictsTheLeastRecentlyUsedIconOverTheLimit) {
    FakeDisk disk{{"/a", "/b", "/c"}};
    auto cache = disk.cache(2);
    (void)cache.icon(std::string("/a"));
    (void)cache.icon(std::string("/b"));
    (void)cache.icon(std::string("/a")); // "/b" is now the oldest
    (void)cache.icon(std::string("/c"));
    EXPECT_EQ(disk.loads, 3);
    (void)cache.icon(std::string("/a"));
    EXPECT_EQ(disk.loads, 3);
    (void)cache.icon(std::string("/b"));
    EXPECT_EQ(disk.loads, 4);
}

} // namespace
} // namespace zelkora

namespace zelkora {
namespace {

// Icons of a fixed size each: the bytes they hold, not their number, bound what stays.
TEST(LaunchAppIconCache, KeepsIconsWithinItsByteLimitDroppingTheLeastRecentlyUsed) {
    constexpr std::size_t iconBytes = 128 * 128 * 4;
    std::set<std::string> files{"/a", "/b", "/c", "/d", "/huge"};
    int loads = 0;
    LaunchAppIconCache cache(
        LaunchAppIconCache::defaultCountLimit, [&](const std::string& path) { return files.contains(path); },
        [&](const std::string& path) {
            ++loads;
            const std::size_t size = path == "/huge" ? 4 * iconBytes : iconBytes;
            return std::make_shared<const LaunchAppIcon>(
                LaunchAppIcon{"png", std::vector<std::uint8_t>(size), 128, 128});
        });
    EXPECT_EQ(LaunchAppIconCache().byteLimit(), LaunchAppIconCache::defaultByteLimit);
    cache.setByteLimit(3 * iconBytes + 64);

    for (const char* path : {"/a", "/b", "/c"}) {
        ASSERT_NE(cache.icon(std::string(path)), nullptr);
    }
    (void)cache.icon(std::string("/a")); // now the most recently used
    ASSERT_NE(cache.icon(std::string("/d")), nullptr);
    EXPECT_EQ(cache.cachedCount(), 3u);
    EXPECT_LE(cache.cachedBytes(), cache.byteLimit());
    EXPECT_EQ(loads, 4);
    for (const char* kept : {"/a", "/c", "/d"}) {
        (void)cache.icon(std::string(kept));
    }
    EXPECT_EQ(loads, 4) << "the three most recent stay";
    (void)cache.icon(std::string("/b"));
    EXPECT_EQ(loads, 5) << "the least recently used went first";

    // One icon over the whole limit is handed out, but keeping it would only evict the others.
    EXPECT_NE(cache.icon(std::string("/huge")), nullptr);
    EXPECT_EQ(cache.cachedCount(), 3u);
    EXPECT_LE(cache.cachedBytes(), cache.byteLimit());

    cache.setByteLimit(iconBytes + 64);
    EXPECT_EQ(cache.cachedCount(), 1u) << "lowering the limit evicts at once";
    cache.clearAll();
    EXPECT_EQ(cache.cachedBytes(), 0u);
}

} // namespace
} // namespace zelkora
