#include "Zelkbase/Memory/ZelkVirtualMemorySummary.hpp"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Memory/ZelkMemoryProbe.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using zelk::testing::readTextFile;
using zelk::testing::testsDir;

fs::path fixture(const std::string& name) {
    return testsDir() / "Zelkbase/Fixtures" / name;
}

// The summary the kernel's own figures give, as the telemetry bus builds it from these files.
ZelkVirtualMemorySummary summaryFrom(const std::string& meminfo, const std::string& swaps) {
    ZelkVirtualMemorySummary summary;
    const auto memory = ZelkMemoryProbe::parseMeminfo(readTextFile(fixture(meminfo)));
    const auto devices = ZelkMemoryProbe::parseSwaps(readTextFile(fixture(swaps)));
    EXPECT_TRUE(memory && devices) << meminfo << " " << swaps;
    if (!memory || !devices) {
        return summary;
    }
    summary.physicalTotalBytes = memory->totalBytes;
    summary.physicalUsedBytes = memory->usedBytes;
    summary.compressedBytes = memory->compressedBytes;
    for (const auto& device : *devices) {
        summary.swapTotalBytes += device.sizeBytes;
        summary.swapUsedBytes += device.usedBytes;
    }
    return summary;
}

TEST(ZelkVirtualMemorySummary, ConfiguredSwapIsNotActiveUntilItIsUsed) {
    struct Case {
        std::string meminfo, swaps;
        bool active;
    };
    const Case cases[] = {
        {"Memory/meminfo-no-zswap.txt", "Memory/swaps-unused.txt", false},
        {"Memory/meminfo-no-zswap.txt", "Memory/swaps-none.txt", false},
        {"Memory/meminfo-no-zswap.txt", "Suite/swaps.txt", true},
        {"Suite/meminfo.txt", "Memory/swaps-unused.txt", true}, // zswap holds compressed pages
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.meminfo + " " + c.swaps);
        const auto summary = summaryFrom(c.meminfo, c.swaps);
        EXPECT_EQ(summary.isAnyVirtualMemoryActive(), c.active);
    }
    // Configured swap still counts as present, and still shows in the badge.
    const auto idle = summaryFrom("Memory/meminfo-no-zswap.txt", "Memory/swaps-unused.txt");
    EXPECT_TRUE(idle.isSwapActive());
    EXPECT_TRUE(idle.compactBadgeText().starts_with("Swap 0 B / "));
}

TEST(ZelkVirtualMemorySummary, TheMemoryAppsExpansionsAreActiveWithoutSwap) {
    const auto with = [](auto change) {
        ZelkVirtualMemorySummary summary;
        summary.swapTotalBytes = 8LL << 30;
        change(summary);
        return summary.isAnyVirtualMemoryActive();
    };
    EXPECT_FALSE(with([](ZelkVirtualMemorySummary&) {}));
    EXPECT_TRUE(with([](ZelkVirtualMemorySummary& s) { s.activeDiskPoolCount = 1; }));
    EXPECT_TRUE(with([](ZelkVirtualMemorySummary& s) { s.mountedSparseDiskCount = 1; }));
    EXPECT_TRUE(with([](ZelkVirtualMemorySummary& s) { s.mountedRAMDiskCount = 1; }));
    EXPECT_TRUE(with([](ZelkVirtualMemorySummary& s) { s.swapUsedBytes = 4096; }));
    EXPECT_TRUE(with([](ZelkVirtualMemorySummary& s) { s.compressedBytes = 4096; }));
}

} // namespace
} // namespace zelk
