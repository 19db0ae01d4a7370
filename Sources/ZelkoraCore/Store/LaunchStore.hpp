#pragma once

#include <filesystem>
#include <optional>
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

    // Never fails. A missing file gets the defaults written; a file that cannot be read or decoded
    // yields the defaults in memory and is left as it is.
    LaunchPersistedState load() const;

    // Never fails; write failures are swallowed. A damaged state file about to be replaced is
    // first kept beside itself as "launch-state.damaged-<UTC yyyyMMdd-HHmmss>.json".
    void save(const LaunchPersistedState& state) const;

    // Throw LaunchStoreError.
    void exportBackup(const LaunchPersistedState& state, const std::filesystem::path& to) const;
    LaunchPersistedState importBackup(const std::filesystem::path& from) const;

    static std::vector<TextExpansionSnippet> defaultSnippets();
    static std::vector<WebSearchShortcut> defaultWebSearches();
    static LaunchPersistedState defaultState();

    // Pretty-printed, sorted keys, "\/"; throw LaunchStoreError.
    static std::string encodeBackupJSON(const LaunchPersistedState& state);
    static LaunchPersistedState decodeBackupJSON(std::string_view bytes);

private:
    void setAsideUnusableStateFile() const;

    std::filesystem::path directoryURL_;
    std::filesystem::path stateFileURL_;
};

} // namespace zelkora
