#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// Every path a program touches comes from here. HOME and XDG_* are read on every call, so tests
// point them at a temporary folder.
namespace zelk::platform {

std::filesystem::path homeDirectory();                // $HOME, else the password database
std::filesystem::path applicationSupportDirectory();  // $XDG_DATA_HOME, else ~/.local/share
std::filesystem::path cachesDirectory();              // $XDG_CACHE_HOME, else ~/.cache
std::filesystem::path configDirectory();              // $XDG_CONFIG_HOME, else ~/.config
std::filesystem::path temporaryDirectory();           // $TMPDIR, else /tmp
std::vector<std::filesystem::path> dataDirectories(); // $XDG_DATA_DIRS, else /usr/local/share:/usr/share

// The XDG user folders (xdg-user-dirs): "DESKTOP", "DOWNLOAD", "DOCUMENTS", "MUSIC", "PICTURES",
// "VIDEOS", "TEMPLATES", "PUBLICSHARE". Read from $XDG_CONFIG_HOME/user-dirs.dirs; when the file
// or the entry is missing, the home folder plus the usual English name ("Desktop", "Downloads", ...).
std::filesystem::path userDirectory(const std::string& kind);

// A path text with a leading "~" or "~/" expanded to the home folder; other texts unchanged.
std::filesystem::path expandingTilde(std::string_view path);

// "Halvero" under the application-support folder: the family's shared folder.
std::filesystem::path familyDirectory();

// The absolute path of the running program (/proc/self/exe, symbolic links resolved).
std::filesystem::path executablePath();

// The data folder of the program at `program`: share/zelkora in the parent of the program's own
// folder (bin/), in the build tree and under an installed prefix alike. It holds the program's
// Info.plist and its resources.
std::filesystem::path dataDirectoryOf(const std::filesystem::path& program);

// The running program's Info.plist, in its data folder.
std::filesystem::path infoPlistPath();

// The program's resources folder: its data folder, or $ZELKORA_RESOURCES_DIR when that is set
// and not blank.
std::filesystem::path resourcesDirectory();

// The absolute pieces of a colon-separated list, in order: empty and relative pieces are dropped
// (for PATH they would mean the current folder, which someone else may control).
std::vector<std::filesystem::path> absolutePathPieces(std::string_view colonSeparated);

// The program search path: the absolute pieces of $PATH, or the C library's default path when
// PATH is unset.
std::vector<std::filesystem::path> executableSearchPath();

// Creates `dir` and its parents; true when it exists afterwards.
bool ensureDirectory(const std::filesystem::path& dir);

} // namespace zelk::platform
