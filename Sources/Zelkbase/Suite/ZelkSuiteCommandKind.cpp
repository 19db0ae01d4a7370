#include "Zelkbase/Suite/ZelkSuiteCommandKind.hpp"

#include <array>
#include <string>

#include "ZelkPlatform/Base/EnumTable.hpp"

namespace zelk {
namespace {

using Style = ZelkSuiteCommandExecutionStyle;

struct KindRow {
    std::string_view rawValue;
    Style::Value style;
};

constexpr Style::Value H = Style::headlessFeature;
constexpr Style::Value O = Style::overlayOrMiniUI;
constexpr Style::Value W = Style::openUI;

// One row per kind, in declaration order; the enumeration's value indexes it.
constexpr std::array<KindRow, ZelkSuiteCommandKind::caseCount> kKinds = {{
    {"vitoSmartOffload", H},
    {"vitoBalancedOffload", H},
    {"vitoThawAll", H},
    {"vitoFreezePID", H},
    {"vitoOpenDiskLab", W},
    {"vitoOpenAppFreezer", W},
    {"vitoToggleHUD", O},
    {"moroAllFrozen", H},
    {"moroOpenCrosshair", O},
    {"moroToggleQuickHUD", O},
    {"moroProcessTree", H},
    {"moroInspectPID", W},
    {"moroOpenAnalytics24h", W},
    {"moroOpenStartup", W},
    {"moroOpenPorts", W},
    {"daniToggleHUD", O},
    {"daniOpenMemoryDisk", W},
    {"daniOpenThermalsPower", W},
    {"daniStartThermalBenchmark", W},
    {"teriToggleTopUp", H},
    {"gonuToggleDictation", O},
    {"fivaNewIdentity", H},
    {"fivaToggleConnection", H},
    {"tobuToggleCapture", H},
    {"pasuToggleExpanded", O},
    {"bekuImportRequest", W},
    {"masoOpenMediaURL", W},
    {"othOpenSFTPHost", W},
    {"epoToggleShield", H},
    {"epoSwitchProfile", H},
    {"piruRunWorkflow", H},
    {"galuQuickSearch", H},
    {"sumaSaveURL", H},
    {"nuvaOpenAudioFile", W},
    {"uroNewBoard", W},
    {"nevaTogglePlayPause", H},
    {"nevaNextTrack", H},
    {"nevaPreviousTrack", H},
    {"nevaSetVolume", H},
    {"osaConnectDevice", W},
    {"jaloToggleAppMute", H},
    {"jaloMuteAllActive", H},
    {"jaloUnmuteAll", H},
    {"feroAskPrompt", H},
    {"feroIndexFolder", H},
    {"feroToggleQuickBar", O},
    {"turiCompose", W},
    {"turiSyncNow", H},
    {"turiOpenUnread", W},
    {"wabOpenConnection", W},
    {"wabRunQuery", H},
    {"wabOpenSQLiteFile", W},
    {"natuStartAll", H},
    {"natuStopAll", H},
    {"natuOpenSite", W},
    {"natuParkFolder", H},
    {"natuToggleTLS", H},
    {"homiLockVault", H},
    {"homiUnlockVault", W},
    {"homiQuickSearch", W},
    {"homiCopyTOTP", H},
    {"homiInjectEnv", H},
    {"meruRefresh", H},
    {"meruStartAll", H},
    {"meruStopAll", H},
    {"meruOpenLogs", W},
    {"meruPruneDangling", H},
    {"domaOpenRepo", W},
    {"domaRefresh", H},
    {"domaOpenWorktrees", W},
    {"domaGenerateAICommit", H},
    {"ravoRefreshDrives", H},
    {"ravoEjectAllExternal", H},
    {"ravoInspectLocks", W},
    {"ravoOpenFlasher", W},
    {"ravoOpenBenchmark", W},
    {"biroOpenFile", W},
    {"biroRunSQL", H},
    {"biroOpenDemo", W},
    {"siroToggleLockdown", H},
    {"siroSetMode", H},
    {"siroSwitchProfile", H},
    {"siroBlockProcess", H},
    {"siroOpenAudit", W},
    {"siroSimulateAlert", W},
    {"baduRefresh", H},
    {"baduStartMachine", H},
    {"baduStopMachine", H},
    {"baduCreateSnapshot", H},
    {"baduLaunchBurner", W},
    {"runaOpenImage", W},
    {"runaQuickUpscale", H},
    {"runaRemoveBackground", H},
    {"runaOpenBatch", W},
    {"getoScanDevices", H},
    {"getoStartBackup", H},
    {"getoExportMessages", H},
    {"getoOpenFiles", W},
    {"oguriScanSnapshots", H},
    {"oguriStartCarve", W},
    {"oguriOpenRepair", W},
    {"oguriOpenDiskImage", W},
    {"fomuConnect", H},
    {"fomuDisconnect", H},
    {"fomuToggle", H},
    {"fomuSwitchTopology", H},
    {"fomuNewTorIdentity", H},
    {"fomuToggleKillSwitch", H},
    {"fomuImportURI", H},
    {"tevaOpenPath", W},
    {"tevaRevealPath", W},
    {"tevaOpenDualPane", W},
    {"tevaOpenDiff", W},
    {"tevaOpenBatchRename", W},
    {"tevaToggleShelf", O},
    {"drinRunAll", H},
    {"drinRunPlan", H},
    {"drinOpenTimeTravel", W},
    {"drinOpenVerify", W},
    {"drinBindVolume", W},
    {"aboStartTaskSession", O},
    {"aboOpenMiniHUD", O},
    {"aboTogglePause", H},
    {"aboStopSession", H},
    {"aboAddFiveMinutes", H},
    {"aboCompleteSession", H},
    {"aboToggleHUD", O},
    {"aboToggleShield", H},
    {"aboToggleAmbient", H},
    {"aboUndockFromTask", H},
    {"aboSyncProjectRules", H},
    {"noraOpenQuickCapture", W},
    {"noraOpenMiniCompanion", O},
    {"noraDockFocusHUD", O},
    {"noraSelectTask", W},
    {"noraCompleteTask", H},
    {"noraRefreshFromFocus", H},
    {"noraOpenToday", W},
    {"hariScanApp", H},
    {"hariScanOrphans", H},
    {"hariInspectApp", W},
    {"hariOpenOrphans", W},
    {"hariOpenPackages", W},
    {"emuToggleHidden", O},
    {"emuToggleOverflow", O},
    {"emuOpenQuickSearch", O},
    {"emuSwitchProfile", H},
    {"emuScanNow", H},
    {"emuPrivacyAudit", H},
    {"emuOpenStudio", W},
    {"banuScanMac", H},
    {"banuScanMobile", H},
    {"banuExportPDF", H},
    {"banuVerifyReport", H},
    {"banuDoctor", H},
    {"banuOpenLab", W},
    {"banuOpenStudio", W},
}};

constexpr auto kStyleTable = platform::EnumTable<Style, 3>({"headlessFeature", "overlayOrMiniUI", "openUI"});

constexpr auto kKindTable =
    platform::EnumTable<ZelkSuiteCommandKind, ZelkSuiteCommandKind::caseCount>::fromRows(kKinds,
                                                                                         &KindRow::rawValue);

} // namespace

std::string_view ZelkSuiteCommandExecutionStyle::rawValue() const {
    return kStyleTable.rawValue(*this);
}

std::optional<ZelkSuiteCommandExecutionStyle>
ZelkSuiteCommandExecutionStyle::fromRawValue(std::string_view raw) {
    return kStyleTable.fromRawValue(raw);
}

std::span<const ZelkSuiteCommandExecutionStyle> ZelkSuiteCommandExecutionStyle::allCases() {
    return kStyleTable.allCases();
}

std::string_view ZelkSuiteCommandKind::rawValue() const {
    return kKindTable.rawValue(*this);
}

std::optional<ZelkSuiteCommandKind> ZelkSuiteCommandKind::fromRawValue(std::string_view raw) {
    return kKindTable.fromRawValue(raw);
}

std::span<const ZelkSuiteCommandKind> ZelkSuiteCommandKind::allCases() {
    return kKindTable.allCases();
}

ZelkSuiteCommandExecutionStyle ZelkSuiteCommandKind::executionStyle() const {
    return kKinds[value].style;
}

bool ZelkSuiteCommandKind::isHeadlessFeature() const {
    return executionStyle() == Style::headlessFeature;
}

json::Value ZelkSuiteCommandKind::toJson() const {
    return kKindTable.toJson(*this);
}

ZelkSuiteCommandKind ZelkSuiteCommandKind::fromJson(const json::Value& value) {
    return kKindTable.fromJson(value, "suite command kind");
}

} // namespace zelk
