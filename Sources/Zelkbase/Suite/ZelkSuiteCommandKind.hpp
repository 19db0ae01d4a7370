#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// How the dispatcher may deliver a command: without any window of the sibling, as a small
// overlay or mini window (never fronted), or as a page of its main window.
struct ZelkSuiteCommandExecutionStyle {
    enum Value { headlessFeature, overlayOrMiniUI, openUI };

    constexpr ZelkSuiteCommandExecutionStyle(Value v) : value(v) {}
    Value value;

    std::string_view rawValue() const;
    static std::optional<ZelkSuiteCommandExecutionStyle> fromRawValue(std::string_view raw);
    static std::span<const ZelkSuiteCommandExecutionStyle> allCases();

    friend bool operator==(ZelkSuiteCommandExecutionStyle, ZelkSuiteCommandExecutionStyle) = default;
};

// The named commands of the suite protocol; the raw value is the case name. The style is a fixed
// table, not derived from the name (a "start" kind may open a window or an overlay).
struct ZelkSuiteCommandKind {
    // clang-format off
    enum Value {
        vitoSmartOffload, vitoBalancedOffload, vitoThawAll, vitoFreezePID, vitoOpenDiskLab,
        vitoOpenAppFreezer, vitoToggleHUD, moroAllFrozen, moroOpenCrosshair, moroToggleQuickHUD,
        moroProcessTree, moroInspectPID, moroOpenAnalytics24h, moroOpenStartup, moroOpenPorts,
        daniToggleHUD, daniOpenMemoryDisk, daniOpenThermalsPower, daniStartThermalBenchmark,
        teriToggleTopUp, gonuToggleDictation, fivaNewIdentity, fivaToggleConnection, tobuToggleCapture,
        pasuToggleExpanded, bekuImportRequest, masoOpenMediaURL, othOpenSFTPHost, epoToggleShield,
        epoSwitchProfile, piruRunWorkflow, galuQuickSearch, sumaSaveURL, nuvaOpenAudioFile, uroNewBoard,
        nevaTogglePlayPause, nevaNextTrack, nevaPreviousTrack, nevaSetVolume, osaConnectDevice,
        jaloToggleAppMute, jaloMuteAllActive, jaloUnmuteAll, feroAskPrompt, feroIndexFolder,
        feroToggleQuickBar, turiCompose, turiSyncNow, turiOpenUnread, wabOpenConnection, wabRunQuery,
        wabOpenSQLiteFile, natuStartAll, natuStopAll, natuOpenSite, natuParkFolder, natuToggleTLS,
        homiLockVault, homiUnlockVault, homiQuickSearch, homiCopyTOTP, homiInjectEnv, meruRefresh,
        meruStartAll, meruStopAll, meruOpenLogs, meruPruneDangling, domaOpenRepo, domaRefresh,
        domaOpenWorktrees, domaGenerateAICommit, ravoRefreshDrives, ravoEjectAllExternal, ravoInspectLocks,
        ravoOpenFlasher, ravoOpenBenchmark, biroOpenFile, biroRunSQL, biroOpenDemo, siroToggleLockdown,
        siroSetMode, siroSwitchProfile, siroBlockProcess, siroOpenAudit, siroSimulateAlert, baduRefresh,
        baduStartMachine, baduStopMachine, baduCreateSnapshot, baduLaunchBurner, runaOpenImage,
        runaQuickUpscale, runaRemoveBackground, runaOpenBatch, getoScanDevices, getoStartBackup,
        getoExportMessages, getoOpenFiles, oguriScanSnapshots, oguriStartCarve, oguriOpenRepair,
        oguriOpenDiskImage, fomuConnect, fomuDisconnect, fomuToggle, fomuSwitchTopology, fomuNewTorIdentity,
        fomuToggleKillSwitch, fomuImportURI, tevaOpenPath, tevaRevealPath, tevaOpenDualPane, tevaOpenDiff,
        tevaOpenBatchRename, tevaToggleShelf, drinRunAll, drinRunPlan, drinOpenTimeTravel, drinOpenVerify,
        drinBindVolume, aboStartTaskSession, aboOpenMiniHUD, aboTogglePause, aboStopSession,
        aboAddFiveMinutes, aboCompleteSession, aboToggleHUD, aboToggleShield, aboToggleAmbient,
        aboUndockFromTask, aboSyncProjectRules, noraOpenQuickCapture, noraOpenMiniCompanion,
        noraDockFocusHUD, noraSelectTask, noraCompleteTask, noraRefreshFromFocus, noraOpenToday,
        hariScanApp, hariScanOrphans, hariInspectApp, hariOpenOrphans, hariOpenPackages, emuToggleHidden,
        emuToggleOverflow, emuOpenQuickSearch, emuSwitchProfile, emuScanNow, emuPrivacyAudit, emuOpenStudio,
        banuScanMac, banuScanMobile, banuExportPDF, banuVerifyReport, banuDoctor, banuOpenLab,
        banuOpenStudio,
    };
    // clang-format on
    static constexpr std::size_t caseCount = 157;

    constexpr ZelkSuiteCommandKind(Value v) : value(v) {}
    Value value;

    std::string_view rawValue() const;
    // Exact, case-sensitive, untrimmed match.
    static std::optional<ZelkSuiteCommandKind> fromRawValue(std::string_view raw);
    // Declaration order.
    static std::span<const ZelkSuiteCommandKind> allCases();

    ZelkSuiteCommandExecutionStyle executionStyle() const;
    bool isHeadlessFeature() const;

    // A single string, the raw value; decoding accepts only an exact raw value.
    json::Value toJson() const;
    static ZelkSuiteCommandKind fromJson(const json::Value& value);

    friend bool operator==(ZelkSuiteCommandKind, ZelkSuiteCommandKind) = default;
};

} // namespace zelk

template <> struct std::hash<zelk::ZelkSuiteCommandKind> {
    std::size_t operator()(zelk::ZelkSuiteCommandKind kind) const noexcept {
        return std::hash<int>{}(static_cast<int>(kind.value));
    }
};

template <> struct std::hash<zelk::ZelkSuiteCommandExecutionStyle> {
    std::size_t operator()(zelk::ZelkSuiteCommandExecutionStyle style) const noexcept {
        return std::hash<int>{}(static_cast<int>(style.value));
    }
};
