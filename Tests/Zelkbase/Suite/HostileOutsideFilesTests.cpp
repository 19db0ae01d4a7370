// Files that other programs (or the user) put where the suite's readers look: the telemetry
// status files and live tiles, the memory app's settings, the language catalogs, command files
// and the release log. Each reader must take a FIFO, a device, a link to one or a huge file for an
// absent or unusable document: at once, without waiting for a writer, and without reading it.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "Support/ResourceBound.hpp"
#include "Support/TempHome.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "Zelkbase/Localization/ZelkLocalizationError.hpp"
#include "Zelkbase/Localization/ZelkLocalizationStore.hpp"
#include "Zelkbase/Memory/ZelkMemoryProbe.hpp"
#include "Zelkbase/Suite/ZelkSuiteCommandBus.hpp"
#include "Zelkbase/Telemetry/ZelkSuiteTelemetryBus.hpp"
#include "Zelkbase/Versions/ZelkReleaseLogReader.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;

struct Hostile {
    const char* name;
    std::function<void(const fs::path&)> make;
};

const std::vector<Hostile>& hostileEntries() {
    static const std::vector<Hostile> entries = {
        {"FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to /dev/zero", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }},
        {"sparse 1 GiB",
         [](const fs::path& file) {
             { std::ofstream create(file); }
             fs::resize_file(file, std::uintmax_t{1} << 30);
         }},
    };
    return entries;
}

struct Reader {
    const char* name;
    // Where the hostile entry goes, under the temporary home.
    std::function<fs::path(const fs::path& base)> place;
    // Reads it; true when the reader took it for absent or unusable.
    std::function<bool(const fs::path& base, const fs::path& file)> readsAsAbsent;
};

Date now() {
    return std::chrono::system_clock::now();
}

TEST(HostileOutsideFiles, EveryReaderTakesThemForAbsentAtOnce) {
    const std::vector<Reader> readers = {
        {"telemetry status file",
         [](const fs::path& base) { return *ZelkSuiteTelemetryBus(base).statusFile(ZelkSuiteApp::zelkDani); },
         [](const fs::path& base, const fs::path&) {
             return !ZelkSuiteTelemetryBus(base).readDaniStatus(now(), 18).has_value();
         }},
        {"live tile",
         [](const fs::path& base) { return ZelkSuiteTelemetryBus(base).liveTileFile(ZelkSuiteApp::zelkVito); },
         [](const fs::path& base, const fs::path&) {
             return ZelkSuiteTelemetryBus(base).readLiveTiles(now(), 60).empty();
         }},
        {"memory app's settings",
         [](const fs::path&) { return platform::applicationSupportDirectory() / "ZelkVito/config.json"; },
         [](const fs::path& base, const fs::path&) {
             return ZelkMemoryProbe::detectMountedZelkVitoSparseDisks(base / "Volumes").count == 0;
         }},
        {"language catalog", [](const fs::path& base) { return base / "Catalogs/en.json"; },
         [](const fs::path&, const fs::path& file) {
             ZelkLocalizationStore store;
             try {
                 store.loadJSONPack(file);
             } catch (const ZelkLocalizationError& error) {
                 return error.kind() == ZelkLocalizationError::readFailed;
             }
             return false;
         }},
        {"command file",
         [](const fs::path& base) {
             return ZelkSuiteCommandBus(base / "Commands").commandFile(ZelkSuiteApp::zelkMoro);
         },
         [](const fs::path& base, const fs::path&) {
             const ZelkSuiteCommandBus bus(base / "Commands");
             return !bus.peekPendingCommand(ZelkSuiteApp::zelkMoro, now(), 60).has_value() &&
                    !bus.consumePendingCommand(ZelkSuiteApp::zelkMoro, now(), 60).has_value();
         }},
        {"release log", [](const fs::path& base) { return base / "release-log.jsonl"; },
         [](const fs::path&, const fs::path& file) { return ZelkReleaseLogReader::load(file, std::nullopt).empty(); }},
    };
    for (const Reader& reader : readers) {
        for (const Hostile& hostile : hostileEntries()) {
            SCOPED_TRACE(std::string(reader.name) + ", " + hostile.name);
            testing::TempHome home;
            const fs::path base = home.path() / "suite";
            const fs::path file = reader.place(base);
            fs::create_directories(file.parent_path());
            hostile.make(file);
            bool absent = false;
            const auto use = test::measureResources([&] {
                auto reading = std::async(std::launch::async, [&] { return reader.readsAsAbsent(base, file); });
                if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
                    // Let a reader stuck in open() go, so the test reports the hang.
                    const int writer = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (writer >= 0) {
                        ::close(writer);
                    }
                    ADD_FAILURE() << "the read blocked";
                }
                absent = reading.get();
            });
            EXPECT_TRUE(absent);
            EXPECT_LT(use.seconds, test::boundSeconds(2));
            EXPECT_LT(use.peakGrowthBytes, test::boundBytes(test::mebibytes(32))) << "the file was read";
        }
    }
}

} // namespace
} // namespace zelk
