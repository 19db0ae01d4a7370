#include <filesystem>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"
#include "Zelkbase/Suite/SuiteTestSupport.hpp"
#include "Zelkbase/Memory/ZelkMemoryProbe.hpp"
#include "Zelkbase/Telemetry/ZelkSuiteTelemetryBus.hpp"
#include "Zelkbase/Utilities/ZelkByteFormatter.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;
using namespace zelk::testing;
using namespace zelk::testing::suite;
using A = ZelkSuiteApp;
using Tone = ZelkLiveActivityTile::Tone;

Date at(const char* text) {
    return iso8601::parse(text).value();
}
const std::int32_t kSelf = static_cast<std::int32_t>(::getpid());

ZelkDaniLiveStatus dani(Date timestamp, std::int32_t pid = kSelf) {
    return ZelkDaniLiveStatus{.timestamp = timestamp,
                              .senderPID = pid,
                              .cpuTotalPercent = 12,
                              .gpuTotalPercent = 3,
                              .memoryUsedPercent = 40,
                              .cpuTempCelsius = 55.0,
                              .healthScore = 90,
                              .thermalState = "nominal"};
}

ZelkLiveActivityTile tile(A app, Date timestamp, std::int64_t priority, std::int32_t pid = kSelf) {
    return ZelkLiveActivityTile(app, timestamp, pid, "Title", "Başlık", "1", std::nullopt, std::nullopt,
                                std::nullopt, Tone::neutral, priority);
}

class ZelkSuiteTelemetryBusTest : public ::testing::Test {
  protected:
    void SetUp() override { platform::DistributedNotificationCenter::setShared(center); }
    void TearDown() override { platform::DistributedNotificationCenter::setShared(nullptr); }

    std::size_t updates() const {
        std::size_t count = 0;
        for (const auto& n : center->posted()) {
            count += n.name == ZelkSuiteTelemetryBus::telemetryUpdatedNotification;
        }
        return count;
    }

    TempHome home;
    std::shared_ptr<platform::LoopbackNotificationCenter> center =
        std::make_shared<platform::LoopbackNotificationCenter>();
    ZelkSuiteTelemetryBus bus{home.path() / "Telemetry"};
    Date now = at("2026-03-01T10:00:00Z");
};

TEST_F(ZelkSuiteTelemetryBusTest, FoldersAndFileNames) {
    EXPECT_EQ(ZelkSuiteTelemetryBus().baseDirectory(), home.dataHome() / "Halvero/SuiteTelemetry");
    EXPECT_EQ(bus.statusFile(A::zelkNora), home.path() / "Telemetry/zelknora-live.json");
    EXPECT_FALSE(bus.statusFile(A::zelkAfi));
    EXPECT_EQ(bus.liveTileFile(A::zelkVito), home.path() / "Telemetry/LiveTiles/zelkvito.json");
}

TEST_F(ZelkSuiteTelemetryBusTest, FreshnessWindowHoldsAtItsEdges) {
    bus.publishDaniStatus(dani(addingSeconds(now, -18)));
    EXPECT_TRUE(bus.readDaniStatus(now, 18));
    bus.publishDaniStatus(dani(addingSeconds(now, -19)));
    EXPECT_FALSE(bus.readDaniStatus(now, 18));
    EXPECT_TRUE(fs::exists(*bus.statusFile(A::zelkDani))) << "stale files stay for their owner";
    bus.publishDaniStatus(dani(addingSeconds(now, 10)));
    EXPECT_TRUE(bus.readDaniStatus(now, 10));
    EXPECT_FALSE(bus.readDaniStatus(now, 9.5));
    for (const std::int32_t pid : {0, -3}) {
        bus.publishDaniStatus(dani(now, pid));
        EXPECT_FALSE(bus.readDaniStatus(now, 18));
    }
    EXPECT_EQ(updates(), 0u) << "the hardware status never announces itself";
}

TEST_F(ZelkSuiteTelemetryBusTest, PublishedDocumentsReadBackEqual) {
    const auto moro = ZelkMoroLiveStatus{.timestamp = now,
                                         .senderPID = kSelf,
                                         .totalProcessCount = 300,
                                         .unresponsiveCount = 1,
                                         .problematicCount = 2,
                                         .unresponsiveAppNames = {"Hung"},
                                         .autoFrozenPIDs = {11, 12},
                                         .activeFocusProfileName = "Deep Work",
                                         .reclaimedFocusBytes = 42,
                                         .listeningPortCount = 7};
    bus.publishMoroStatus(moro);
    EXPECT_EQ(bus.readMoroStatus(now, 18), moro);
    const auto neva = ZelkNevaLiveStatus{.timestamp = now,
                                         .senderPID = kSelf,
                                         .title = "Song",
                                         .artist = "Artist",
                                         .album = "Album",
                                         .qualityBadge = "Lossless",
                                         .isPlaying = true,
                                         .elapsedSeconds = 12,
                                         .durationSeconds = 200,
                                         .volume = 0.4};
    bus.publishNevaStatus(neva, true);
    EXPECT_EQ(bus.readNevaStatus(now, 18), neva);
    EXPECT_EQ(updates(), 1u);
    // The file holds the record's fields in declaration order, byte for byte.
    EXPECT_EQ(readTextFile(*bus.statusFile(A::zelkNeva)),
              R"({"timestamp":"2026-03-01T10:00:00Z","senderPID":)" + std::to_string(kSelf) +
                  R"(,"title":"Song","artist":"Artist","album":"Album","qualityBadge":"Lossless",)"
                  R"("isPlaying":true,"elapsedSeconds":12,"durationSeconds":200,"volume":0.4})");
}

TEST_F(ZelkSuiteTelemetryBusTest, DamagedDocumentsReadAsAbsentAndStay) {
    const fs::path file = *bus.statusFile(A::zelkAbo);
    for (const std::string& content :
         {std::string("{not json"), std::string(R"({"timestamp":"2026-03-01T10:00:00Z"})")}) {
        writeTextFile(file, content);
        EXPECT_FALSE(bus.readAboStatus(now, 18));
        EXPECT_TRUE(fs::exists(file));
    }
}

TEST_F(ZelkSuiteTelemetryBusTest, UpdateIsAnnouncedEvenWhenTheWriteFails) {
    writeTextFile(home.path() / "Blocked", "a file where the folder should be");
    const ZelkSuiteTelemetryBus blocked(home.path() / "Blocked");
    ZelkVitoLiveStatus vito =
        ZelkVitoLiveStatus::fromJson(json::parse(readTextFile(fixture("zelkvito-live.json"))).value());
    blocked.publishVitoStatus(vito, true);
    EXPECT_EQ(updates(), 1u);
    blocked.publishVitoStatus(vito, false);
    EXPECT_EQ(updates(), 1u);
}

TEST_F(ZelkSuiteTelemetryBusTest, ClearingRemovesOnlyKnownFiles) {
    bus.publishNoraStatus(ZelkNoraLiveStatus::fromJson(
                              json::parse(R"({"timestamp":"2026-03-01T10:00:00Z","senderPID":1})").value()),
                          false);
    ASSERT_TRUE(fs::exists(*bus.statusFile(A::zelkNora)));
    bus.clearStatus(A::zelkAfi);
    EXPECT_TRUE(fs::exists(*bus.statusFile(A::zelkNora)));
    bus.clearStatus(A::zelkNora);
    EXPECT_FALSE(fs::exists(*bus.statusFile(A::zelkNora)));
    bus.clearStatus(A::zelkNora); // already gone: nothing happens
}

TEST_F(ZelkSuiteTelemetryBusTest, LiveTilesAreFilteredAndSorted) {
    EXPECT_TRUE(bus.readLiveTiles(now, 30).empty());
    bus.publishLiveTile(tile(A::zelkVito, addingSeconds(now, -5), 1), true);
    bus.publishLiveTile(tile(A::zelkDani, addingSeconds(now, -9), 5), false);
    bus.publishLiveTile(tile(A::zelkMoro, addingSeconds(now, -2), 5), false);
    bus.publishLiveTile(tile(A::zelkNora, addingSeconds(now, -60), 9), false); // stale
    bus.publishLiveTile(tile(A::zelkAbo, now, 9, 0), false);                   // no sender
    const fs::path folder = home.path() / "Telemetry/LiveTiles";
    fs::copy_file(folder / "zelkvito.json", folder / ".hidden.json");
    writeTextFile(folder / "notes.txt", readTextFile(folder / "zelkvito.json"));
    // Another app's tile under an upper-case extension is read like any other.
    auto jalo = tile(A::zelkJalo, now, 0);
    writeTextFile(folder / "SOMETHING.JSON", json::write(jalo.toJson(), json::Style::compactOrdered));
    writeTextFile(folder / "broken.json", "{");

    std::vector<std::string_view> order;
    for (const auto& t : bus.readLiveTiles(now, 30)) {
        order.push_back(t.id());
    }
    EXPECT_EQ(order, (std::vector<std::string_view>{"ZelkMoro", "ZelkDani", "ZelkVito", "ZelkJalo"}));
    EXPECT_EQ(updates(), 1u);
    bus.clearLiveTile(A::zelkVito);
    EXPECT_FALSE(fs::exists(folder / "zelkvito.json"));
}

TEST_F(ZelkSuiteTelemetryBusTest, FocusDockHoverCarriesOnlyKnownTargets) {
    std::vector<std::optional<std::string>> seen;
    const auto token =
        bus.observeFocusDockHover([&](const std::optional<std::string>& target) { seen.push_back(target); });
    bus.postFocusDockHoverTarget(std::nullopt);
    bus.postFocusDockHoverTarget("mini");
    bus.postFocusDockHoverTarget("Mini");
    bus.postFocusDockHoverTarget("studio");
    EXPECT_EQ(center->posted()[0].object, "none");
    EXPECT_EQ(center->posted()[2].object, "Mini");
    EXPECT_EQ(seen, (std::vector<std::optional<std::string>>{std::nullopt, "mini", std::nullopt, "studio"}));
    int telemetry = 0;
    const auto updatesToken = bus.observeTelemetryUpdates([&] { ++telemetry; });
    bus.publishLiveTile(tile(A::zelkVito, now, 1), true);
    EXPECT_EQ(telemetry, 1);
    center->removeObserver(token);
    center->removeObserver(updatesToken);
}

TEST(ZelkSuiteTelemetryBus, DropTargetRule) {
    using Bus = ZelkSuiteTelemetryBus;
    const ZelkRect mini{0, 0, 100, 100};
    const ZelkRect studio{0, 0, 1000, 1000};
    // Centre in mini wins even though the studio target covers the frame entirely.
    EXPECT_EQ(Bus::detectDockDropTarget({40, 40, 20, 20}, mini, studio), "mini");
    // A 100 x 100 frame whose centre lies outside a target it overlaps by 22 (or 21) columns.
    const ZelkRect side{1000, 0, 500, 1000};
    EXPECT_EQ(Bus::detectDockDropTarget({1422, 100, 100, 100}, std::nullopt, ZelkRect{0, 0, 1444, 1000}),
              "studio");
    EXPECT_EQ(Bus::detectDockDropTarget({1422, 100, 100, 100}, std::nullopt, ZelkRect{0, 0, 1443, 1000}),
              std::nullopt);
    EXPECT_EQ(Bus::detectDockDropTarget({10, 10, 20, 20}, ZelkRect{0, 0, 1, 500}, std::nullopt),
              std::nullopt);
    EXPECT_EQ(Bus::detectDockDropTarget({10, 10, 1, 20}, mini, studio), std::nullopt);
    EXPECT_EQ(Bus::detectDockDropTarget({5000, 5000, 20, 20}, mini, side), std::nullopt);
}

TEST(ZelkMemoryProbe, ParsesTheKernelFiles) {
    const auto meminfo = ZelkMemoryProbe::parseMeminfo(readTextFile(fixture("meminfo.txt")));
    ASSERT_TRUE(meminfo);
    EXPECT_EQ(meminfo->totalBytes, 16384000LL * 1024);
    EXPECT_EQ(meminfo->usedBytes, (16384000LL - 4096000) * 1024);
    EXPECT_EQ(meminfo->compressedBytes, 51200LL * 1024);
    EXPECT_FALSE(ZelkMemoryProbe::parseMeminfo("Garbage: 1 kB\n"));

    const auto swaps = ZelkMemoryProbe::parseSwaps(readTextFile(fixture("swaps.txt")));
    ASSERT_TRUE(swaps);
    ASSERT_EQ(swaps->size(), 2u);
    EXPECT_EQ((*swaps)[0].name, "/dev/dm-1");
    EXPECT_EQ((*swaps)[0].usedBytes, 1048574LL * 1024);
    EXPECT_EQ((*swaps)[1].sizeBytes, 1048576LL * 1024);
    EXPECT_FALSE(ZelkMemoryProbe::parseSwaps("/dev/sda2 partition 1 1 -2\n"));

    EXPECT_EQ(ZelkMemoryProbe::pressureLevelFromPSI(readTextFile(fixture("pressure-warning.txt"))), 2);
    EXPECT_EQ(ZelkMemoryProbe::pressureLevelFromPSI(readTextFile(fixture("pressure-critical.txt"))), 4);
    EXPECT_EQ(ZelkMemoryProbe::pressureLevelFromPSI("some avg10=0.00 avg60=0.00 avg300=0.00 total=0\n"), 1);
    EXPECT_FALSE(ZelkMemoryProbe::pressureLevelFromPSI("nonsense"));
    const std::vector<std::pair<int, std::string>> levels = {
        {0, "normal"}, {1, "normal"}, {2, "warning"}, {3, "warning"}, {4, "critical"}, {5, "critical"}};
    for (const auto& [level, text] : levels) {
        EXPECT_EQ(ZelkMemoryProbe::pressureLevelText(level), text);
    }
    const auto kernel = ZelkMemoryProbe::readKernelMemoryAndSwap();
    EXPECT_GT(kernel.physicalTotalBytes, 0);
    EXPECT_LE(kernel.physicalUsedBytes, kernel.physicalTotalBytes);
}

TEST(ZelkMemoryProbe, SparseDisksComeFromPoolFoldersWithMountedVolumes) {
    TempHome home;
    const fs::path volumes = home.path() / "Volumes";
    const fs::path pools = home.cacheHome() / "ZelkVito/Pools";
    const fs::path custom = home.path() / "custom pools";
    for (const auto& bundle :
         {pools / "Alpha.sparsebundle", pools / "Beta.SPARSEBUNDLE", pools / "Gone.sparsebundle",
          pools / ".Hidden.sparsebundle", pools / "Other.dmg", custom / "Alpha.sparsebundle",
          custom / "Gamma.sparsebundle"}) {
        fs::create_directories(bundle);
    }
    for (const char* name : {"Alpha", "Beta", "Gamma", "Hidden"}) {
        fs::create_directories(volumes / name);
    }
    writeTextFile(home.dataHome() / "ZelkVito/config.json",
                  R"({"customPoolDirectory": "  )" + custom.string() + R"(\n"})");
    const auto disks = ZelkMemoryProbe::detectMountedZelkVitoSparseDisks(volumes);
    std::vector<std::string> sorted = disks.names;
    EXPECT_EQ(disks.count, 3);
    std::sort(sorted.begin(), sorted.begin() + 2); // listing order inside one folder is the file system's
    EXPECT_EQ(sorted, (std::vector<std::string>{"Alpha", "Beta", "Gamma"}));
    EXPECT_GT(disks.capacityBytes, 0);

    writeTextFile(home.dataHome() / "ZelkVito/config.json", R"({"customPoolDirectory": "   "})");
    EXPECT_EQ(ZelkMemoryProbe::detectMountedZelkVitoSparseDisks(volumes).count, 2);
}

TEST_F(ZelkSuiteTelemetryBusTest, MemorySummaryMergesAFreshMemoryStatus) {
    ZelkSuiteTelemetryBus familyBus; // the summary reads the default folder
    auto document = json::parse(readTextFile(fixture("zelkvito-live.json"))).value();
    document["senderPID"] = kSelf;
    document["swapTotalBytes"] = 1;
    document["swapUsedBytes"] = 1;
    writeTextFile(*familyBus.statusFile(A::zelkVito), json::write(document, json::Style::compactOrdered));
    const auto kernel = ZelkMemoryProbe::readKernelMemoryAndSwap();

    const auto fresh = familyBus.readVirtualMemorySummary(addingSeconds(now, 18));
    EXPECT_TRUE(fresh.isZelkVitoRunning);
    EXPECT_EQ(fresh.physicalTotalBytes, kernel.physicalTotalBytes)
        << "a zero from the status keeps the kernel's";
    EXPECT_EQ(fresh.physicalUsedBytes, 12000000000);
    EXPECT_EQ(fresh.swapTotalBytes, std::max<std::int64_t>(1, kernel.swapTotalBytes));
    EXPECT_EQ(fresh.swapFileCount, 2);
    EXPECT_EQ(fresh.pressureLevel, "warning");
    EXPECT_EQ(fresh.diskPoolNames, std::vector<std::string>{"Pool A"});
    EXPECT_EQ(fresh.frozenPIDs, std::vector<std::int32_t>{777});

    const auto stale = familyBus.readVirtualMemorySummary(addingSeconds(now, 19));
    EXPECT_FALSE(stale.isZelkVitoRunning);
    EXPECT_EQ(stale.swapFileCount, 0);
    EXPECT_EQ(stale.activeDiskPoolCount, 0);
    EXPECT_EQ(stale.mountedSparseDiskCount, 0);
    EXPECT_EQ(stale.physicalTotalBytes, kernel.physicalTotalBytes);
}

TEST(ZelkVirtualMemorySummary, DerivedFiguresAndTexts) {
    ZelkVirtualMemorySummary empty;
    EXPECT_EQ(empty.compactBadgeText(), "");
    EXPECT_EQ(empty.virtualSpaceUsageText(), "0 B");
    EXPECT_EQ(empty.compactVirtualUsedToken(), "0G");
    EXPECT_EQ(empty.physicalUsedPercent(), 0);
    EXPECT_FALSE(empty.isAnyVirtualMemoryActive());

    ZelkVirtualMemorySummary swapOnly;
    swapOnly.swapTotalBytes = 2000000000;
    EXPECT_EQ(swapOnly.compactBadgeText(), "Swap 0 B / " + ZelkByteFormatter::format(2000000000));
    EXPECT_EQ(swapOnly.compactVirtualUsedToken(), "2.0G");
    swapOnly.activeDiskPoolCount = 1;
    swapOnly.diskPoolVirtualBytes = 10000000000;
    EXPECT_EQ(swapOnly.compactBadgeText(), "Pool " + ZelkByteFormatter::format(10000000000));

    using ZelkByteFormatter::format;
    ZelkVirtualMemorySummary all;
    all.activeDiskPoolCount = all.mountedSparseDiskCount = all.mountedRAMDiskCount = 1;
    all.diskPoolVirtualBytes = 10000000000;
    all.sparseDiskVirtualBytes = 5000000000;
    all.ramDiskTotalBytes = 2000000000;
    all.swapUsedBytes = 1000000000;
    all.swapTotalBytes = 2000000000;
    EXPECT_EQ(all.compactBadgeText(), "Pool " + format(10000000000) + " + vDisk " + format(5000000000) +
                                          " + RAMDisk " + format(2000000000) + " + Swap " +
                                          format(1000000000));
    EXPECT_EQ(all.virtualSpaceUsageText(), format(3000000000) + " / " + format(19000000000));
    EXPECT_DOUBLE_EQ(all.virtualUsedPercent(), 3.0 / 19.0 * 100);

    const auto token = [](std::int64_t usedBytes) {
        ZelkVirtualMemorySummary s;
        s.swapTotalBytes = s.swapUsedBytes = usedBytes;
        return s.compactVirtualUsedToken();
    };
    EXPECT_EQ(token(500000000), "500M");
    EXPECT_EQ(token(12340000000), "12.3G");
    EXPECT_EQ(token(150000000000), "150G");
    ZelkVirtualMemorySummary allocated;
    allocated.mountedRAMDiskCount = 0;
    allocated.diskPoolVirtualBytes = 8000000000;
    EXPECT_EQ(allocated.compactVirtualUsedToken(), "8.0G");

    ZelkVirtualMemorySummary odd;
    odd.physicalTotalBytes = 100;
    odd.physicalUsedBytes = 250;
    odd.swapTotalBytes = -5;
    odd.swapUsedBytes = 3;
    odd.ramDiskTotalBytes = INT64_MAX;
    odd.diskPoolVirtualBytes = INT64_MAX;
    EXPECT_EQ(odd.physicalUsedPercent(), 100);
    EXPECT_EQ(odd.swapUsedPercent(), 0);
    EXPECT_EQ(odd.totalVirtualAllocatedBytes(), INT64_MAX);
    EXPECT_LE(odd.virtualUsedPercent(), 100);
    EXPECT_EQ(odd.totalEffectiveUsedBytes(), INT64_MAX);
}

} // namespace
} // namespace zelk
