#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "Zelkbase/Logging/ZelkLogEntry.hpp"
#include "Zelkbase/Logging/ZelkLogLevel.hpp"
#include "ZelkPlatform/Files/UniqueFd.hpp"

namespace zelk {

// An app's runtime log: redacted JSON lines appended to a size-rotated file in the app's own
// folder under "Halvero", each entry mirrored to the system log. Nothing it does fails towards
// the caller; a lost write is reported on standard error.
class ZelkAppLogger final {
public:
    using VersionProvider = std::function<ZelkAppVersion()>;

    static constexpr std::uint64_t minimumFileBytes = 4096;
    static constexpr std::uint64_t sharedMaxFileBytes = 2 * 1024 * 1024;
    static constexpr std::int64_t sharedMaxRotatedFiles = 5;

    // The process-wide logger of an app name (compared exactly), created on first use; a later
    // call ignores its version function.
    static ZelkAppLogger& shared(const std::string& appName, VersionProvider versionProvider = {});

    // Creates nothing on disk. No directory means the default log folder; sizes below 4,096 bytes
    // and rotated-file counts below 1 are raised to those.
    ZelkAppLogger(std::string appName, std::optional<std::filesystem::path> directory, std::uint64_t maxFileBytes,
                  std::int64_t maxRotatedFiles, VersionProvider versionProvider);
    ZelkAppLogger(const ZelkAppLogger&) = delete;
    ZelkAppLogger& operator=(const ZelkAppLogger&) = delete;

    const std::string& appName() const { return appName_; }
    const std::filesystem::path& logDirectoryURL() const { return logDirectoryURL_; }
    const std::filesystem::path& currentLogFileURL() const { return currentLogFileURL_; }
    std::uint64_t maxFileBytes() const { return maxFileBytes_; }
    std::int64_t maxRotatedFiles() const { return maxRotatedFiles_; }

    void log(ZelkLogLevel level, std::string_view category, std::string_view message);
    void debug(std::string_view message, std::string_view category);
    void info(std::string_view message, std::string_view category);
    void warn(std::string_view message, std::string_view category);
    void error(std::string_view message, std::string_view category);

    // Newest first, from the current file only; undecodable lines are skipped.
    std::vector<ZelkLogEntry> recentEntries(std::int64_t limit, ZelkLogLevel minimumLevel) const;
    // The same entries oldest first, one line each, joined by line feeds.
    std::string exportPlainText(std::int64_t limit, ZelkLogLevel minimumLevel) const;
    // Deletes the current file and its rotated files; answers one text (file and cause) for each
    // file that exists but could not be deleted, so that callers can show it.
    std::vector<std::string> clear();
    void revealInFinder();

    // Replaces bearer credentials, vendor API keys and secret assignments (also JSON pairs with a
    // quoted key) by a marker.
    static std::string redactSecrets(std::string_view text);

    // The file-name form of an app name: lower case, blanks turned into hyphens.
    static std::string slug(std::string_view appName);
    static std::filesystem::path defaultLogDirectory(const std::string& appName);

private:
    std::filesystem::path rotatedFile(std::int64_t number) const;
    // Shifts the numbered files up by one and moves the current file to number 1.
    void rotateLocked();
    std::optional<std::string> appendLocked(const ZelkLogEntry& entry);
    std::optional<std::string> openCurrentFile(std::uint64_t device, std::uint64_t inode);

    std::string appName_;
    std::filesystem::path logDirectoryURL_;
    std::filesystem::path currentLogFileURL_;
    std::uint64_t maxFileBytes_;
    std::int64_t maxRotatedFiles_;
    mutable std::mutex lock_;
    // The current file, kept open between entries (guarded by lock_).
    platform::UniqueFd openFile_;
    std::uint64_t openDevice_ = 0;
    std::uint64_t openInode_ = 0;
    std::string systemLogSubsystem_;
    VersionProvider versionProvider_;
};

} // namespace zelk
