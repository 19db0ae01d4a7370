#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ZelkoraCore/Apps/AppLaunchError.hpp"
#include "ZelkoraCore/Models/IndexedApplication.hpp"

namespace zelkora {

// The palette text of one family app.
struct QuorraAppMeta {
    std::string_view taglineEN;
    std::string_view taglineTR;
    std::string_view symbolName;

    friend bool operator==(const QuorraAppMeta&, const QuorraAppMeta&) = default;
};

// The installed applications: ".app" bundles in the application folders and the XDG desktop
// entries, the family's own apps told apart, running applications, launching and revealing.
namespace AppIndexerService {

// "~/Applications", "/Applications", "/System/Applications", "/System/Applications/Utilities".
std::vector<std::filesystem::path> defaultSearchDirectories();

// $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS entry's "applications".
std::vector<std::filesystem::path> defaultDesktopEntryDirectories();

// Bundles in `directories` (one level of sub-folders deep), sorted: family apps first, then by
// name ignoring case.
std::vector<IndexedApplication> scanApplications(const std::vector<std::filesystem::path>& directories);

// Bundles in `directories` and visible desktop entries in `desktopEntryDirectories`, one list,
// sorted the same way. An entry whose id is already taken (earlier folder wins) is skipped.
std::vector<IndexedApplication> scanApplications(const std::vector<std::filesystem::path>& directories,
                                                 const std::vector<std::filesystem::path>& desktopEntryDirectories);

// Both default folder lists.
std::vector<IndexedApplication> scanInstalledApplications();

bool isQuorraApp(std::string_view name, std::string_view bundleID);

// The lower-cased bundle identifiers of running programs found among `applications`: a process
// counts when it runs the application's real program (ProgramIdentity): its executable, the
// script of an interpreter, the program behind a wrapper, or the sandbox of a Flatpak or Snap
// id; an interpreter or wrapper alone never counts.
std::set<std::string> runningBundleIDs(const std::vector<IndexedApplication>& applications);
// The same over another process table laid out like /proc (tests).
std::set<std::string> runningBundleIDs(const std::vector<IndexedApplication>& applications,
                                       const std::filesystem::path& procRoot);

// The program keys of `applications`, worked out once: finding them reads every desktop entry and
// searches PATH, which a resident caller should not repeat on every poll of the process table.
struct RunningAppKeys {
    std::vector<std::pair<std::string, std::string>> wanted; // lower-cased bundle id, program key; by key
    bool sandboxed = false;                                  // some key names a Flatpak or Snap
};
RunningAppKeys runningAppKeys(const std::vector<IndexedApplication>& applications);
std::set<std::string> runningBundleIDs(const RunningAppKeys& keys, const std::filesystem::path& procRoot = "/proc");

// What each process of the table was found to run, kept between looks by a caller that looks
// again and again: a process is read again only when its entry in the table is a new one (a new
// process under a reused number) or its executable changed (it ran another program), so a look
// at an unchanged table costs one read of the table and one link per process.
struct ProcessProgramMemo {
    struct Process {
        std::uint64_t entry = 0;     // the inode of the process's entry in the table
        std::string executable;      // where its executable link pointed ("" when unreadable)
        std::vector<std::string> keys;
    };
    std::unordered_map<std::string, Process> processes; // by process number
    bool readControlGroups = false;                     // whether the keys above took them into account
};
std::set<std::string> runningBundleIDs(const RunningAppKeys& keys, ProcessProgramMemo& memo,
                                       const std::filesystem::path& procRoot = "/proc");

// The program an application starts: a bundle's Contents/MacOS/<CFBundleExecutable>, a desktop
// entry's expanded Exec line; an error naming the path and the cause when there is none.
std::expected<std::vector<std::string>, AppLaunchError> launchCommand(const std::string& path);

// Starts the application detached. Fails when nothing exists at the path or the program cannot
// be started (no executable, no usable Exec line, spawn failure); what it does after it started
// is not awaited.
std::expected<void, AppLaunchError> launchApplication(const std::string& path);

// Shows the item in the file browser (the FileManager1 service, else the folder through
// xdg-open). Returns false when neither could be asked.
bool revealInFinder(const std::string& path);

QuorraAppMeta quorraMeta(std::string_view key);

} // namespace AppIndexerService

} // namespace zelkora
