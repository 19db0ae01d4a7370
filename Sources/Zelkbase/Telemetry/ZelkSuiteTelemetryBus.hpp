#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Bus/DistributedNotificationCenter.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkAboLiveStatus.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkDaniLiveStatus.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkJaloLiveStatus.hpp"
#include "Zelkbase/Telemetry/ZelkLiveActivityTile.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkMoroLiveStatus.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkNevaLiveStatus.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkNoraLiveStatus.hpp"
#include "Zelkbase/Utilities/ZelkScreenRect.hpp"
#include "Zelkbase/Suite/ZelkSuiteApp.hpp"
#include "Zelkbase/Memory/ZelkVirtualMemorySummary.hpp"
#include "Zelkbase/Telemetry/LiveStatus/ZelkVitoLiveStatus.hpp"

namespace zelk {

// The live-status files the sibling apps publish for each other: one document per publishing
// app in the SuiteTelemetry folder and one tile per app in its LiveTiles folder. A reader counts
// a document only while it is fresh and its sender lives; stale files stay for their owners to
// clear. No operation reports an error: failed writes are swallowed, bad reads are absent.
class ZelkSuiteTelemetryBus {
  public:
    using Token = platform::DistributedNotificationCenter::Token;

    static constexpr const char* telemetryUpdatedNotification = "com.halvero.suite.telemetryUpdated";
    static constexpr const char* focusDockHoverNotification = "com.halvero.suite.focusDockHover";
    // The memory status merged into the summary must be this fresh.
    static constexpr double memoryStatusMaxAgeSeconds = 18;

    // `baseDirectory` unchanged, or Halvero/SuiteTelemetry under the application-support folder.
    explicit ZelkSuiteTelemetryBus(std::optional<std::filesystem::path> baseDirectory = std::nullopt);
    static ZelkSuiteTelemetryBus& shared();

    const std::filesystem::path& baseDirectory() const { return baseDirectory_; }
    // The status file of an app that publishes one (the seven of the table); nullopt otherwise.
    std::optional<std::filesystem::path> statusFile(ZelkSuiteApp app) const;
    std::filesystem::path liveTileFile(ZelkSuiteApp app) const;

    void publishVitoStatus(const ZelkVitoLiveStatus& status, bool notifyPeers) const;
    void publishDaniStatus(const ZelkDaniLiveStatus& status) const;
    void publishMoroStatus(const ZelkMoroLiveStatus& status) const;
    void publishJaloStatus(const ZelkJaloLiveStatus& status, bool notifyPeers) const;
    void publishNevaStatus(const ZelkNevaLiveStatus& status, bool notifyPeers) const;
    void publishAboStatus(const ZelkAboLiveStatus& status, bool notifyPeers) const;
    void publishNoraStatus(const ZelkNoraLiveStatus& status, bool notifyPeers) const;

    std::optional<ZelkVitoLiveStatus> readVitoStatus(Date now, double maxAgeSeconds) const;
    std::optional<ZelkDaniLiveStatus> readDaniStatus(Date now, double maxAgeSeconds) const;
    std::optional<ZelkMoroLiveStatus> readMoroStatus(Date now, double maxAgeSeconds) const;
    std::optional<ZelkJaloLiveStatus> readJaloStatus(Date now, double maxAgeSeconds) const;
    std::optional<ZelkNevaLiveStatus> readNevaStatus(Date now, double maxAgeSeconds) const;
    std::optional<ZelkAboLiveStatus> readAboStatus(Date now, double maxAgeSeconds) const;
    std::optional<ZelkNoraLiveStatus> readNoraStatus(Date now, double maxAgeSeconds) const;

    void clearStatus(ZelkSuiteApp app) const;

    void publishLiveTile(const ZelkLiveActivityTile& tile, bool notifyPeers) const;
    void clearLiveTile(ZelkSuiteApp app) const;
    // Fresh tiles of every app, higher priority first, then newer first; ties keep listing order.
    std::vector<ZelkLiveActivityTile> readLiveTiles(Date now, double maxAgeSeconds) const;

    // The kernel's figures, merged with the memory app's status while it is fresh (18 s).
    ZelkVirtualMemorySummary readVirtualMemorySummary(Date now) const;

    // Handlers run through the main executor, once per notification. Remove the token from the
    // shared distributed center to stop.
    Token observeTelemetryUpdates(std::function<void()> handler) const;
    // "none" when there is no target; any text is posted unchanged.
    void postFocusDockHoverTarget(const std::optional<std::string>& target) const;
    // The handler gets "mini" or "studio", or nothing for any other text.
    Token observeFocusDockHover(std::function<void(const std::optional<std::string>&)> handler) const;

    // "mini" when the dragged frame's centre lies in the mini target or it covers at least 22 % of
    // its own area with it; then the same for "studio"; frames of 1 point or less never hit.
    static std::optional<std::string> detectDockDropTarget(const ZelkRect& draggedFrame,
                                                           const std::optional<ZelkRect>& miniTarget,
                                                           const std::optional<ZelkRect>& studioTarget);

    // A process exists when the null signal reaches it, or is refused only for lack of permission.
    static bool isPIDAlive(std::int32_t pid);

  private:
    std::filesystem::path baseDirectory_;
};

} // namespace zelk
