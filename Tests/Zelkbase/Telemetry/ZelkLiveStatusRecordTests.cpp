#include <cmath>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"
#include "Zelkbase/Suite/SuiteTestSupport.hpp"
#include "Zelkbase/Telemetry/ZelkSuiteTelemetryBus.hpp"

namespace zelk {
namespace {

using namespace zelk::testing;
using namespace zelk::testing::suite;

Date at(const char* text) {
    return iso8601::parse(text).value();
}

json::Value parsed(const std::string& text) {
    return json::parse(text).value();
}

json::Value vitoDocument() {
    return parsed(readTextFile(fixture("zelkvito-live.json")));
}

// A process id that is certainly gone: a child that has ended and been reaped.
std::int32_t deadPID() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

TEST(ZelkVitoLiveStatus, DecodesAPeersDocumentAsFound) {
    const auto status = ZelkVitoLiveStatus::fromJson(vitoDocument());
    EXPECT_EQ(status.senderPID, 4242);
    EXPECT_EQ(status.frozenPIDs, std::vector<std::int32_t>{777});
    ASSERT_TRUE(status.offloadProgress);
    // Decoding stores what the peer wrote; only withLimits() limits.
    EXPECT_EQ(status.offloadProgress->totalSteps, 0);
    EXPECT_EQ(status.offloadProgress->fractionCompleted, 1.7);
    EXPECT_EQ(ZelkVitoLiveStatus::fromJson(status.toJson()), status);
    EXPECT_TRUE(status.hasVirtualDiskExpansion());
    EXPECT_EQ(status.totalVirtualPoolCapacityBytes(), 15000000000);
    EXPECT_EQ(status.totalVirtualDiskActualBytes(), 3000000000);
}

TEST(ZelkVitoLiveStatus, RequiredKeysAndTheOptionalProgress) {
    auto document = vitoDocument();
    document.erase("offloadProgress");
    const auto withoutProgress = ZelkVitoLiveStatus::fromJson(document);
    EXPECT_FALSE(withoutProgress.offloadProgress);
    EXPECT_FALSE(withoutProgress.toJson().contains("offloadProgress"));
    document["offloadProgress"] = nullptr;
    EXPECT_FALSE(ZelkVitoLiveStatus::fromJson(document).offloadProgress);

    for (const char* key : {"ramDiskNames", "senderPID", "timestamp", "healthScore"}) {
        auto missing = vitoDocument();
        missing.erase(key);
        EXPECT_THROW(ZelkVitoLiveStatus::fromJson(missing), json::DecodeError) << key;
    }
    auto fractional = vitoDocument();
    fractional["timestamp"] = "2026-03-01T10:00:00.5Z";
    EXPECT_THROW(ZelkVitoLiveStatus::fromJson(fractional), json::DecodeError);
    auto brokenProgress = vitoDocument();
    brokenProgress["offloadProgress"].erase("livePressure");
    EXPECT_THROW(ZelkVitoLiveStatus::fromJson(brokenProgress), json::DecodeError);
}

TEST(ZelkVitoLiveStatus, DerivedValuesAtTheirEdges) {
    auto status = ZelkVitoLiveStatus::fromJson(vitoDocument());
    status.activeDiskPoolCount = status.mountedSparseDiskCount = status.mountedRAMDiskCount = 0;
    EXPECT_FALSE(status.hasVirtualDiskExpansion());
    status.mountedRAMDiskCount = 1;
    status.diskPoolVirtualBytes = status.sparseDiskVirtualBytes = 0;
    EXPECT_TRUE(status.hasVirtualDiskExpansion());
    EXPECT_EQ(status.totalVirtualPoolCapacityBytes(), 0);
    status.diskPoolVirtualBytes = INT64_MAX;
    status.sparseDiskVirtualBytes = 5;
    EXPECT_EQ(status.totalVirtualPoolCapacityBytes(), INT64_MAX);
}

TEST(ZelkVitoOffloadLiveProgress, Limits) {
    const auto make = [](std::int64_t steps, double fraction) {
        return ZelkVitoOffloadLiveProgress{.timestamp = at("2026-03-01T10:00:00Z"),
                                           .isRunning = true,
                                           .stepIndex = 1,
                                           .totalSteps = steps,
                                           .fractionCompleted = fraction,
                                           .livePressure = "normal"}
            .withLimits();
    };
    EXPECT_EQ(make(0, 0.5).totalSteps, 1);
    EXPECT_EQ(make(3, 1.7).fractionCompleted, 1);
    EXPECT_EQ(make(3, -0.2).fractionCompleted, 0);
    EXPECT_EQ(make(3, std::nan("")).fractionCompleted, 0);
    EXPECT_EQ(make(3, 0.25).withLimits(), make(3, 0.25)) << "values within the limits stay";
}

TEST(ZelkDaniLiveStatus, HeadlineTemperatureAndOptionals) {
    const std::string base =
        R"({"timestamp":"2026-03-01T10:00:00Z","senderPID":9,"cpuTotalPercent":10,)"
        R"("gpuTotalPercent":5,"memoryUsedPercent":50,"swapUsedBytes":0,"healthScore":90,)"
        R"("thermalState":"nominal")";
    EXPECT_EQ(ZelkDaniLiveStatus::fromJson(parsed(base + R"(,"gpuTempCelsius":70,"socTempCelsius":61.5})"))
                  .headlineTempCelsius(),
              61.5);
    EXPECT_FALSE(ZelkDaniLiveStatus::fromJson(parsed(base + "}")).headlineTempCelsius());
    EXPECT_EQ(ZelkDaniLiveStatus::fromJson(parsed(base + R"(,"cpuTempCelsius":48,"gpuTempCelsius":70})"))
                  .headlineTempCelsius(),
              48);
    EXPECT_FALSE(ZelkDaniLiveStatus::fromJson(parsed(base + R"(,"fanMaxRPM":null})")).fanMaxRPM);
    EXPECT_THROW(ZelkDaniLiveStatus::fromJson(parsed(base + R"(,"fanMaxRPM":"1200"})")), json::DecodeError);
}

TEST(ZelkLiveStatusFreshness, AgeAndSenderBothCount) {
    const std::int32_t self = static_cast<std::int32_t>(::getpid());
    const Date now = at("2026-03-01T10:00:00Z");
    const auto moro = [&](double ageSeconds, std::int32_t pid) {
        return ZelkMoroLiveStatus{.timestamp = addingSeconds(now, -ageSeconds), .senderPID = pid};
    };
    EXPECT_TRUE(moro(10, self).isFresh(now, 10));
    EXPECT_FALSE(moro(10.5, self).isFresh(now, 10));
    EXPECT_TRUE(moro(-5, self).isFresh(now, 10));
    EXPECT_FALSE(moro(0, 0).isFresh(now, 10));
    EXPECT_FALSE(moro(0, -1).isFresh(now, 10));
    EXPECT_FALSE(moro(0, deadPID()).isFresh(now, 10));
    EXPECT_FALSE(moro(0, self).isFresh(now, std::nan("")));
    EXPECT_TRUE(ZelkSuiteTelemetryBus::isPIDAlive(1));
}

TEST(ZelkJaloLiveStatus, LimitsAndCounts) {
    const auto item = [](double volume, float rmsLevel) {
        return ZelkJaloAudioAppItem{.id = "1", .volume = volume, .rmsLevel = rmsLevel}.withLimits();
    };
    EXPECT_EQ(item(2.5, -0.1f).volume, 2);
    EXPECT_EQ(item(2.5, -0.1f).rmsLevel, 0.0f);
    EXPECT_EQ(item(-1, 3.0f).volume, 0);
    EXPECT_EQ(item(-1, 3.0f).rmsLevel, 3.0f);
    const auto mixer =
        ZelkJaloLiveStatus{.timestamp = at("2026-03-01T10:00:00Z"),
                           .senderPID = 9,
                           .masterVolume = 1.2,
                           .outputDeviceName = "Speakers",
                           .channels = {{.id = "a", .isPlayingAudio = true, .isMuted = true, .volume = 1},
                                        {.id = "b", .isPlayingAudio = true, .isMuted = false, .volume = 1},
                                        {.id = "c", .isPlayingAudio = false, .isMuted = true, .volume = 1}}}
            .withLimits();
    EXPECT_EQ(mixer.masterVolume, 1);
    const auto loud = ZelkJaloLiveStatus{.channels = {{.id = "x", .volume = 9, .rmsLevel = -1}}}.withLimits();
    EXPECT_EQ(loud.channels[0].volume, 2);
    EXPECT_EQ(loud.channels[0].rmsLevel, 0.0f);
    EXPECT_EQ(mixer.activePlayingCount(), 1);
    EXPECT_EQ(mixer.mutedCount(), 2);
    auto document = mixer.toJson();
    document["channels"][0]["volume"] = 2.5;
    EXPECT_EQ(ZelkJaloLiveStatus::fromJson(document).channels[0].volume, 2.5);
    document["channels"][1].erase("bundleID");
    EXPECT_THROW(ZelkJaloLiveStatus::fromJson(document), json::DecodeError);
}

TEST(ZelkNevaLiveStatus, Progress) {
    const auto make = [](double elapsed, double duration) {
        return ZelkNevaLiveStatus{.timestamp = at("2026-03-01T10:00:00Z"),
                                  .senderPID = 9,
                                  .title = "t",
                                  .isPlaying = true,
                                  .elapsedSeconds = elapsed,
                                  .durationSeconds = duration,
                                  .volume = 0.5};
    };
    EXPECT_EQ(make(30, 0).progress(), 0);
    EXPECT_EQ(make(90, 60).progress(), 1);
    EXPECT_DOUBLE_EQ(make(15, 60).progress(), 0.25);
    auto document = make(0, 60).toJson();
    document["elapsedSeconds"] = -5;
    const auto decoded = ZelkNevaLiveStatus::fromJson(document);
    EXPECT_EQ(decoded.elapsedSeconds, -5);
    EXPECT_EQ(decoded.progress(), 0);
    const auto limited = decoded.withLimits();
    EXPECT_EQ(limited.elapsedSeconds, 0);
    EXPECT_EQ((ZelkNevaLiveStatus{.durationSeconds = -1, .volume = 3}.withLimits()),
              (ZelkNevaLiveStatus{.durationSeconds = 0, .volume = 1}));
}

TEST(ZelkAboLiveStatus, TolerantDecodingWithDefaultsAndLimits) {
    const std::string base = R"({"timestamp":"2026-03-01T10:00:00Z","senderPID":9)";
    const auto bare = ZelkAboLiveStatus::fromJson(parsed(base + "}"));
    EXPECT_FALSE(bare.isRunning);
    EXPECT_EQ(bare.sessionModeRaw, "pomodoro25");
    EXPECT_EQ(bare.remainingSeconds, 1500);
    EXPECT_EQ(bare.totalSeconds, 1500);
    EXPECT_EQ(bare.currentIntention, "");
    EXPECT_FALSE(bare.activeTaskID);
    EXPECT_EQ(bare.focusScorePercent, 0);
    EXPECT_EQ(bare.progress(), 0);

    const auto limited = ZelkAboLiveStatus::fromJson(parsed(
        base + R"(,"sessionModeRaw":"","remainingSeconds":-30,"totalSeconds":0,"focusScorePercent":250})"));
    EXPECT_EQ(limited.sessionModeRaw, "");
    EXPECT_EQ(limited.remainingSeconds, 0);
    EXPECT_EQ(limited.totalSeconds, 1);
    EXPECT_EQ(limited.focusScorePercent, 100);
    EXPECT_EQ(ZelkAboLiveStatus::fromJson(parsed(base + R"(,"focusScorePercent":-5})")).focusScorePercent, 0);
    EXPECT_EQ(ZelkAboLiveStatus::fromJson(parsed(base + R"(,"remainingSeconds":null})")).remainingSeconds,
              1500);
    EXPECT_THROW(ZelkAboLiveStatus::fromJson(parsed(base + R"(,"isRunning":"yes"})")), json::DecodeError);
    EXPECT_THROW(ZelkAboLiveStatus::fromJson(parsed(R"({"timestamp":"2026-03-01T10:00:00Z"})")),
                 json::DecodeError);

    const auto partway =
        ZelkAboLiveStatus::fromJson(parsed(base + R"(,"remainingSeconds":300,"totalSeconds":1500})"));
    EXPECT_DOUBLE_EQ(partway.progress(), 0.8);
    EXPECT_EQ(ZelkAboLiveStatus::fromJson(parsed(base + R"(,"remainingSeconds":2000,"totalSeconds":1500})"))
                  .progress(),
              0);
}

TEST(ZelkNoraLiveStatus, TolerantDecodingAndFrames) {
    const std::string base = R"({"timestamp":"2026-03-01T10:00:00Z","senderPID":9)";
    const auto bare = ZelkNoraLiveStatus::fromJson(parsed(base + "}"));
    EXPECT_EQ(bare.dailyCapacityMinutes, 360);
    EXPECT_EQ(bare.nextBestTaskMinutes, 25);
    EXPECT_FALSE(bare.miniPanelFrame);
    EXPECT_EQ(
        ZelkNoraLiveStatus::fromJson(parsed(base + R"(,"dailyCapacityMinutes":10})")).dailyCapacityMinutes,
        30);
    EXPECT_EQ(ZelkNoraLiveStatus::fromJson(parsed(base + R"(,"nextBestTaskMinutes":3})")).nextBestTaskMinutes,
              5);
    EXPECT_EQ(ZelkNoraLiveStatus::fromJson(parsed(base + R"(,"nextBestTaskMinutes":0})")).nextBestTaskMinutes,
              5);
    EXPECT_THROW(ZelkNoraLiveStatus::fromJson(parsed(base + R"(,"miniPanelFrame":{"x":1,"y":2,"width":3}})")),
                 json::DecodeError);
    EXPECT_FALSE(ZelkNoraLiveStatus::fromJson(parsed(base + R"(,"miniPanelFrame":null})")).miniPanelFrame);
    const auto frame = ZelkNoraLiveStatus::fromJson(
        parsed(base + R"(,"miniPanelFrame":{"x":1,"y":2,"width":-5,"height":4}})"));
    EXPECT_EQ(frame.miniPanelFrame->width, -5);
    EXPECT_EQ(ZelkScreenRect(1, 2, -5, 4).width, 0);
    EXPECT_EQ(ZelkScreenRect(ZelkRect{1, 2, 3, -4}).nsRect(), (ZelkRect{1, 2, 3, 0}));
}

TEST(ZelkLiveActivityTile, StrictDecodingAndInitializerDefaults) {
    const ZelkLiveActivityTile built(ZelkSuiteApp::zelkVito, at("2026-03-01T10:00:00Z"), 9, "Memory",
                                     "Bellek", "8 GB", std::nullopt, 1.4, std::nullopt,
                                     ZelkLiveActivityTile::Tone::active, 3);
    EXPECT_EQ(built.symbolName, "memorychip.fill");
    EXPECT_EQ(built.progress, 1.0);
    EXPECT_EQ(built.id(), "ZelkVito");
    auto document = built.toJson();
    EXPECT_FALSE(document.contains("secondaryMetric"));
    document.erase("progress");
    EXPECT_FALSE(document.contains("progress"));
    EXPECT_FALSE(ZelkLiveActivityTile::fromJson(document).progress);
    document["progress"] = 1.4;
    EXPECT_EQ(ZelkLiveActivityTile::fromJson(document).progress, 1.4);
    for (const auto& [key, value] :
         std::vector<std::pair<const char*, const char*>>{{"tone", "critical"}, {"app", "zelkvito"}}) {
        auto bad = document;
        bad[key] = value;
        EXPECT_THROW(ZelkLiveActivityTile::fromJson(bad), json::DecodeError) << key;
    }
}

} // namespace
} // namespace zelk
