#include "Zelkbase/Telemetry/ZelkSuiteTelemetryBus.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <memory>
#include <system_error>

#include "ZelkPlatform/Base/MainExecutor.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Formats/JsonDocument.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Memory/ZelkMemoryProbe.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;

constexpr double kHitShare = 0.22;

void postUpdate() {
    platform::DistributedNotificationCenter::shared()->post(
        ZelkSuiteTelemetryBus::telemetryUpdatedNotification);
}

// Peers are told even when the write failed: they then find the old document or none.
template <typename Record>
void publish(const Record& record, const fs::path& folder, const fs::path& file, bool notifyPeers) {
    platform::ensureDirectory(folder);
    try {
        (void)platform::writeFileAtomically(file, json::write(record.toJson(), json::Style::compactOrdered));
    } catch (const std::exception&) {
        // a record that cannot be written (NaN, bad text) leaves the old file in place
    }
    if (notifyPeers) {
        postUpdate();
    }
}

// A status record or tile is a few hundred bytes: anything near this is not one. A FIFO, a device
// or a link to one in a record's place is unreadable, hence absent, and never waited on.
constexpr std::size_t maxRecordFileBytes = std::size_t{1} << 20;

template <typename Record> std::optional<Record> decodeFile(const fs::path& file) {
    const auto bytes = platform::readRegularFile(file, maxRecordFileBytes);
    if (!bytes) {
        return std::nullopt;
    }
    return json::decodeDocument<Record>(*bytes);
}

template <typename Record>
std::optional<Record> readFresh(const fs::path& file, Date now, double maxAgeSeconds) {
    auto record = decodeFile<Record>(file);
    if (!record || !record->isFresh(now, maxAgeSeconds)) {
        return std::nullopt;
    }
    return record;
}

std::string statusFileName(ZelkSuiteApp app) {
    return app.lowercasedName() + "-live.json";
}

bool hasStatusFile(ZelkSuiteApp app) {
    switch (app.value) {
    case ZelkSuiteApp::zelkVito:
    case ZelkSuiteApp::zelkDani:
    case ZelkSuiteApp::zelkMoro:
    case ZelkSuiteApp::zelkJalo:
    case ZelkSuiteApp::zelkNeva:
    case ZelkSuiteApp::zelkAbo:
    case ZelkSuiteApp::zelkNora:
        return true;
    default:
        return false;
    }
}

bool hits(const ZelkRect& dragged, const std::optional<ZelkRect>& target) {
    if (!target || dragged.width <= 1 || dragged.height <= 1 || target->width <= 1 || target->height <= 1) {
        return false;
    }
    const double centreX = dragged.x + dragged.width / 2;
    const double centreY = dragged.y + dragged.height / 2;
    if (centreX >= target->x && centreX < target->x + target->width && centreY >= target->y &&
        centreY < target->y + target->height) {
        return true;
    }
    const double overlapWidth =
        std::min(dragged.x + dragged.width, target->x + target->width) - std::max(dragged.x, target->x);
    const double overlapHeight =
        std::min(dragged.y + dragged.height, target->y + target->height) - std::max(dragged.y, target->y);
    if (overlapWidth <= 0 || overlapHeight <= 0) {
        return false;
    }
    return overlapWidth * overlapHeight >= kHitShare * dragged.width * dragged.height;
}

ZelkVirtualMemorySummary kernelSummary(const ZelkMemoryProbe::KernelMemory& kernel) {
    ZelkVirtualMemorySummary summary;
    summary.physicalTotalBytes = kernel.physicalTotalBytes;
    summary.physicalUsedBytes = kernel.physicalUsedBytes;
    summary.compressedBytes = kernel.compressedBytes;
    summary.swapTotalBytes = kernel.swapTotalBytes;
    summary.swapUsedBytes = kernel.swapUsedBytes;
    summary.swapEncrypted = kernel.swapEncrypted;
    summary.pressureLevel = kernel.pressureLevel;
    return summary;
}

ZelkVirtualMemorySummary mergedSummary(const ZelkMemoryProbe::KernelMemory& kernel,
                                       const ZelkVitoLiveStatus& s) {
    const auto positiveOr = [](std::int64_t value, std::int64_t fallback) {
        return value > 0 ? value : fallback;
    };
    return ZelkVirtualMemorySummary{
        positiveOr(s.physicalTotalBytes, kernel.physicalTotalBytes),
        positiveOr(s.physicalUsedBytes, kernel.physicalUsedBytes),
        positiveOr(s.compressedBytes, kernel.compressedBytes),
        std::max(s.swapTotalBytes, kernel.swapTotalBytes),
        std::max(s.swapUsedBytes, kernel.swapUsedBytes),
        s.swapFileCount,
        s.swapEncrypted,
        s.pressureLevel,
        true,
        s.activeDiskPoolCount,
        s.diskPoolVirtualBytes,
        s.diskPoolActualDiskBytes,
        s.diskPoolNames,
        s.mountedSparseDiskCount,
        s.sparseDiskVirtualBytes,
        s.sparseDiskActualBytes,
        s.sparseDiskNames,
        s.mountedRAMDiskCount,
        s.ramDiskTotalBytes,
        s.ramDiskNames,
        s.frozenAppCount,
        s.frozenPIDs,
        s.reclaimedFromFrozenBytes,
    };
}

} // namespace

ZelkSuiteTelemetryBus::ZelkSuiteTelemetryBus(std::optional<fs::path> baseDirectory)
    : baseDirectory_(baseDirectory ? *baseDirectory : platform::familyDirectory() / "SuiteTelemetry") {}

ZelkSuiteTelemetryBus& ZelkSuiteTelemetryBus::shared() {
    static ZelkSuiteTelemetryBus bus;
    return bus;
}

std::optional<fs::path> ZelkSuiteTelemetryBus::statusFile(ZelkSuiteApp app) const {
    if (!hasStatusFile(app)) {
        return std::nullopt;
    }
    return baseDirectory_ / statusFileName(app);
}

fs::path ZelkSuiteTelemetryBus::liveTileFile(ZelkSuiteApp app) const {
    return baseDirectory_ / "LiveTiles" / (app.lowercasedName() + ".json");
}

void ZelkSuiteTelemetryBus::publishVitoStatus(const ZelkVitoLiveStatus& status, bool notifyPeers) const {
    publish(status, baseDirectory_, *statusFile(ZelkSuiteApp::zelkVito), notifyPeers);
}

void ZelkSuiteTelemetryBus::publishDaniStatus(const ZelkDaniLiveStatus& status) const {
    publish(status, baseDirectory_, *statusFile(ZelkSuiteApp::zelkDani), false);
}

void ZelkSuiteTelemetryBus::publishMoroStatus(const ZelkMoroLiveStatus& status) const {
    publish(status, baseDirectory_, *statusFile(ZelkSuiteApp::zelkMoro), false);
}

void ZelkSuiteTelemetryBus::publishJaloStatus(const ZelkJaloLiveStatus& status, bool notifyPeers) const {
    publish(status, baseDirectory_, *statusFile(ZelkSuiteApp::zelkJalo), notifyPeers);
}

void ZelkSuiteTelemetryBus::publishNevaStatus(const ZelkNevaLiveStatus& status, bool notifyPeers) const {
    publish(status, baseDirectory_, *statusFile(ZelkSuiteApp::zelkNeva), notifyPeers);
}

void ZelkSuiteTelemetryBus::publishAboStatus(const ZelkAboLiveStatus& status, bool notifyPeers) const {
    publish(status, baseDirectory_, *statusFile(ZelkSuiteApp::zelkAbo), notifyPeers);
}

void ZelkSuiteTelemetryBus::publishNoraStatus(const ZelkNoraLiveStatus& status, bool notifyPeers) const {
    publish(status, baseDirectory_, *statusFile(ZelkSuiteApp::zelkNora), notifyPeers);
}

std::optional<ZelkVitoLiveStatus> ZelkSuiteTelemetryBus::readVitoStatus(Date now,
                                                                        double maxAgeSeconds) const {
    return readFresh<ZelkVitoLiveStatus>(*statusFile(ZelkSuiteApp::zelkVito), now, maxAgeSeconds);
}

std::optional<ZelkDaniLiveStatus> ZelkSuiteTelemetryBus::readDaniStatus(Date now,
                                                                        double maxAgeSeconds) const {
    return readFresh<ZelkDaniLiveStatus>(*statusFile(ZelkSuiteApp::zelkDani), now, maxAgeSeconds);
}

std::optional<ZelkMoroLiveStatus> ZelkSuiteTelemetryBus::readMoroStatus(Date now,
                                                                        double maxAgeSeconds) const {
    return readFresh<ZelkMoroLiveStatus>(*statusFile(ZelkSuiteApp::zelkMoro), now, maxAgeSeconds);
}

std::optional<ZelkJaloLiveStatus> ZelkSuiteTelemetryBus::readJaloStatus(Date now,
                                                                        double maxAgeSeconds) const {
    return readFresh<ZelkJaloLiveStatus>(*statusFile(ZelkSuiteApp::zelkJalo), now, maxAgeSeconds);
}

std::optional<ZelkNevaLiveStatus> ZelkSuiteTelemetryBus::readNevaStatus(Date now,
                                                                        double maxAgeSeconds) const {
    return readFresh<ZelkNevaLiveStatus>(*statusFile(ZelkSuiteApp::zelkNeva), now, maxAgeSeconds);
}

std::optional<ZelkAboLiveStatus> ZelkSuiteTelemetryBus::readAboStatus(Date now, double maxAgeSeconds) const {
    return readFresh<ZelkAboLiveStatus>(*statusFile(ZelkSuiteApp::zelkAbo), now, maxAgeSeconds);
}

std::optional<ZelkNoraLiveStatus> ZelkSuiteTelemetryBus::readNoraStatus(Date now,
                                                                        double maxAgeSeconds) const {
    return readFresh<ZelkNoraLiveStatus>(*statusFile(ZelkSuiteApp::zelkNora), now, maxAgeSeconds);
}

void ZelkSuiteTelemetryBus::clearStatus(ZelkSuiteApp app) const {
    if (const auto file = statusFile(app)) {
        std::error_code ignored;
        fs::remove(*file, ignored);
    }
}

void ZelkSuiteTelemetryBus::publishLiveTile(const ZelkLiveActivityTile& tile, bool notifyPeers) const {
    const fs::path folder = baseDirectory_ / "LiveTiles";
    platform::ensureDirectory(folder);
    std::string bytes;
    try {
        bytes = json::write(tile.toJson(), json::Style::compactOrdered);
    } catch (const std::exception&) {
        return; // nothing written, nothing announced
    }
    (void)platform::writeFileAtomically(liveTileFile(tile.app), bytes);
    if (notifyPeers) {
        postUpdate();
    }
}

void ZelkSuiteTelemetryBus::clearLiveTile(ZelkSuiteApp app) const {
    std::error_code ignored;
    fs::remove(liveTileFile(app), ignored);
}

std::vector<ZelkLiveActivityTile> ZelkSuiteTelemetryBus::readLiveTiles(Date now, double maxAgeSeconds) const {
    std::vector<ZelkLiveActivityTile> tiles;
    std::error_code ec;
    for (fs::directory_iterator it(baseDirectory_ / "LiveTiles", ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path entry = it->path();
        if (entry.filename().string().starts_with(".") ||
            unicode::lowercased(entry.extension().string()) != ".json") {
            continue;
        }
        if (auto tile = readFresh<ZelkLiveActivityTile>(entry, now, maxAgeSeconds)) {
            tiles.push_back(std::move(*tile));
        }
    }
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const ZelkLiveActivityTile& a, const ZelkLiveActivityTile& b) {
                         if (a.priority != b.priority) {
                             return a.priority > b.priority;
                         }
                         return a.timestamp > b.timestamp;
                     });
    return tiles;
}

ZelkVirtualMemorySummary ZelkSuiteTelemetryBus::readVirtualMemorySummary(Date now) const {
    const auto kernel = ZelkMemoryProbe::readKernelMemoryAndSwap();
    if (const auto status = readVitoStatus(now, memoryStatusMaxAgeSeconds)) {
        return mergedSummary(kernel, *status);
    }
    ZelkVirtualMemorySummary summary = kernelSummary(kernel);
    const auto sparse = ZelkMemoryProbe::detectMountedZelkVitoSparseDisks();
    summary.mountedSparseDiskCount = sparse.count;
    summary.sparseDiskVirtualBytes = sparse.capacityBytes;
    summary.sparseDiskActualBytes = sparse.usedBytes;
    summary.sparseDiskNames = sparse.names;
    return summary;
}

ZelkSuiteTelemetryBus::Token
ZelkSuiteTelemetryBus::observeTelemetryUpdates(std::function<void()> handler) const {
    const auto shared = std::make_shared<std::function<void()>>(std::move(handler));
    return platform::DistributedNotificationCenter::shared()->addObserver(
        telemetryUpdatedNotification, [shared](const platform::DistributedNotification&) {
            platform::mainExecutor().post([shared] { (*shared)(); });
        });
}

void ZelkSuiteTelemetryBus::postFocusDockHoverTarget(const std::optional<std::string>& target) const {
    platform::DistributedNotificationCenter::shared()->post(focusDockHoverNotification,
                                                            target.value_or("none"));
}

ZelkSuiteTelemetryBus::Token ZelkSuiteTelemetryBus::observeFocusDockHover(
    std::function<void(const std::optional<std::string>&)> handler) const {
    const auto shared =
        std::make_shared<std::function<void(const std::optional<std::string>&)>>(std::move(handler));
    return platform::DistributedNotificationCenter::shared()->addObserver(
        focusDockHoverNotification, [shared](const platform::DistributedNotification& notification) {
            std::optional<std::string> target;
            if (notification.object == "mini" || notification.object == "studio") {
                target = notification.object;
            }
            platform::mainExecutor().post([shared, target] { (*shared)(target); });
        });
}

std::optional<std::string>
ZelkSuiteTelemetryBus::detectDockDropTarget(const ZelkRect& draggedFrame,
                                            const std::optional<ZelkRect>& miniTarget,
                                            const std::optional<ZelkRect>& studioTarget) {
    if (hits(draggedFrame, miniTarget)) {
        return "mini";
    }
    if (hits(draggedFrame, studioTarget)) {
        return "studio";
    }
    return std::nullopt;
}

bool ZelkSuiteTelemetryBus::isPIDAlive(std::int32_t pid) {
    if (pid <= 0) {
        return false;
    }
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace zelk
