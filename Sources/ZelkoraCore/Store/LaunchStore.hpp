#pragma once

#include <expected>
#include <filesystem>
#include <optional>

#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkoraCore/Models/LaunchPersistedState.hpp"
#include "ZelkoraCore/Store/LaunchStoreError.hpp"

namespace zelkora {

// Reads and writes the launcher's state file and backups. The GUI app and the command-line tool
// share the one file without locking it: every write replaces it whole and atomically.
class LaunchStore final {
public:
    // Without a folder: "Halvero/Zelkora" under the per-user application-support folder.
    explicit LaunchStore(std::optional<std::filesystem::path> directoryURL = std::nullopt);

    const std::filesystem::path& directoryURL() const { return directoryURL_; }
    const std::filesystem::path& stateFileURL() const { return stateFileURL_; }

    // What a load found.
    struct Loaded {
        LaunchPersistedState state;
        // Set when the state file exists but cannot be used: not a regular file, beyond 64 MiB,
        // unreadable or not a valid state document. `state` is then the defaults and the file is
        // left as it is; the error names the file and the reason.
        std::optional<LaunchStoreError> unusableFile;
    };

    // Never fails. A missing file gets the defaults written (created 0600, and never over a
    // state file that another program saved meanwhile: that one is read instead); a file that
    // cannot be read or decoded yields the defaults in memory and is left as it is.
    Loaded loadReporting() const;
    // The state alone, for callers that need not tell the user about an unusable file.
    LaunchPersistedState load() const;

    // What a save did beside writing the state.
    struct Saved {
        // Set when another program had changed the state file since this store last read or
        // wrote it: its version was kept here before ours replaced it.
        std::optional<std::filesystem::path> keptOutsideVersion;
    };

    // Replaces the state file atomically (a new file is created 0600, an existing one keeps its
    // permissions, a link is followed). A damaged state file about to be replaced is first kept
    // beside itself as "launch-state.damaged-<UTC yyyyMMdd-HHmmss>.json"; a valid one that another
    // program wrote since this store last read or wrote it, as
    // "launch-state.outside-<UTC yyyyMMdd-HHmmss>.json". A failure to encode or write comes back
    // as the error; the caller decides whether the user sees it.
    [[nodiscard]] std::expected<Saved, LaunchStoreError> save(const LaunchPersistedState& state) const;

    // The state file read again when it no longer holds what this store last read or wrote
    // (another program saved it); nothing while it does, or while it is missing or unusable.
    std::optional<LaunchPersistedState> reloadIfChangedOnDisk() const;

    // What a second look at the state file found.
    struct Reloaded {
        // What another program saved, when it is a valid state.
        std::optional<LaunchPersistedState> state;
        // Set when the file changed into something that cannot be used (half an edit, a typo).
        std::optional<LaunchStoreError> unusableFile;
    };
    Reloaded reloadReporting() const;

    // Sets the unusable state file aside at once, so the user's data in it survives whatever
    // is saved next: content that can be read is copied beside it as
    // "launch-state.damaged-<UTC yyyyMMdd-HHmmss>.json" (the same content only once); an entry
    // that cannot be read (a FIFO, a device, a link to nothing or to one of those) is moved
    // there. The newest five copies of each kind are kept. Returns where it went; nothing when
    // the file is usable, missing or could not be moved.
    std::optional<std::filesystem::path> setAsideUnusableStateFile() const;

    // False while the state file is, by its inode, size and times, the one this store last read
    // or wrote: a cheap look for every change a folder watch reports, our own saves among them.
    bool mayHaveChangedSinceLastSeen() const;
    struct FileSignature {
        dev_t device;
        ino_t inode;
        off_t size;
        time_t modifiedSeconds;
        long modifiedNanoseconds;
        time_t changedSeconds;
        long changedNanoseconds;
        friend bool operator==(const FileSignature&, const FileSignature&) = default;
    };

    // How many set-aside copies of each kind ("damaged", "outside") are kept.
    static constexpr std::size_t keptAsideCopies = 5;

    // Throw LaunchStoreError. An export target is replaced as save() replaces the state file; a
    // directory, device, FIFO or socket there is refused. An import is saved before it returns.
    void exportBackup(const LaunchPersistedState& state, const std::filesystem::path& to) const;
    LaunchPersistedState importBackup(const std::filesystem::path& from) const;

    static std::vector<TextExpansionSnippet> defaultSnippets();
    static std::vector<WebSearchShortcut> defaultWebSearches();
    static LaunchPersistedState defaultState();

    // Pretty-printed, sorted keys, "\/"; throw LaunchStoreError.
    static std::string encodeBackupJSON(const LaunchPersistedState& state);
    static LaunchPersistedState decodeBackupJSON(std::string_view bytes);

private:
    std::optional<std::filesystem::path> setAsideOutsideVersion() const;
    void pruneAsideCopies(std::string_view kind) const;
    void noteSeen() const;
    std::optional<LaunchStoreError> danglingLink() const;
    LaunchStoreError unusable(const std::string& reason) const;

    std::filesystem::path directoryURL_;
    std::filesystem::path stateFileURL_;
    // The state file's content as this store last read or wrote it; unset before the first.
    // A cache of what is on disk, so const operations keep it up to date.
    mutable std::optional<std::string> lastSeen_;
    // The damaged content last copied aside, so that it is not copied again at every look.
    mutable std::optional<std::string> keptDamaged_;
    mutable std::optional<FileSignature> lastSeenSignature_;
};

} // namespace zelkora
