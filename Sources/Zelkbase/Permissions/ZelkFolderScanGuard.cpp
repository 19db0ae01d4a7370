#include "Zelkbase/Permissions/ZelkFolderScanGuard.hpp"

#include <array>
#include <string>

#include "ZelkPlatform/Text/UnicodeText.hpp"
#include "Zelkbase/Permissions/ZelkPermissionCenter.hpp"

namespace zelk::ZelkPermissionCenter {
namespace {

// Folders of the user's Library whose opening alone raises a privacy prompt.
constexpr std::array<std::string_view, 20> tccTrapLibrarySubpaths = {
    "Accounts",
    "Application Support/AddressBook",
    "Application Support/CallHistoryDB",
    "Application Support/MobileSync",
    "Application Support/com.apple.TCC",
    "Biome",
    "Calendars",
    "CloudStorage",
    "Contacts",
    "Containers",
    "Cookies",
    "Group Containers",
    "HomeKit",
    "Mail",
    "Messages",
    "Mobile Documents",
    "PersonalizationPortrait",
    "Reminders",
    "Safari",
    "Suggestions",
};

// On normalized paths; the root contains every other absolute path.
bool isInside(std::string_view path, std::string_view folder) {
    if (folder == "/") {
        return path.size() > 1 && path.starts_with('/');
    }
    return path.size() > folder.size() && path.starts_with(folder) && path[folder.size()] == '/';
}

bool isAtOrInside(std::string_view path, std::string_view folder) {
    return path == folder || isInside(path, folder);
}

bool isPackage(std::string_view lowered, std::string_view suffix) {
    return lowered.ends_with(suffix) || lowered.find(std::string(suffix) + "/") != std::string_view::npos;
}

bool endsWithLibraryPackage(std::string_view lowered) {
    return lowered.ends_with(".photoslibrary") || lowered.ends_with(".musiclibrary") ||
           lowered.ends_with(".tvlibrary");
}

bool isInTrapFolder(std::string_view path, const std::string& home) {
    for (std::string_view subpath : tccTrapLibrarySubpaths) {
        if (isAtOrInside(path, home + "/Library/" + std::string(subpath))) {
            return true;
        }
    }
    return false;
}

// A scan rooted at or above the home folder would open these on its way down.
bool isTopLevelTrap(std::string_view path, const std::string& home) {
    for (std::string_view name : {"/Desktop", "/Documents", "/Downloads", "/.Trash"}) {
        if (path == home + std::string(name)) {
            return true;
        }
    }
    return false;
}

bool isTrapBelowRoot(std::string_view path, std::string_view root, const std::string& home) {
    for (std::string_view subpath : tccTrapLibrarySubpaths) {
        const std::string trap = home + "/Library/" + std::string(subpath);
        if (path == trap && !isAtOrInside(root, trap)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<ZelkProtectedFolderCategory> classifyProtectedFolder(std::string_view path,
                                                                   std::string_view homeDirectory) {
    const std::string normalized = normalizedPath(path);
    const std::string lowered = unicode::lowercased(normalized);
    const std::string home = normalizedPath(homeDirectory);
    if (isPackage(lowered, ".photoslibrary")) {
        return ZelkProtectedFolderCategory::photosLibrary;
    }
    if (isPackage(lowered, ".musiclibrary") || isPackage(lowered, ".tvlibrary")) {
        return ZelkProtectedFolderCategory::mediaLibrary;
    }
    if (isAtOrInside(normalized, home + "/Desktop")) {
        return ZelkProtectedFolderCategory::desktop;
    }
    if (isAtOrInside(normalized, home + "/Documents")) {
        return ZelkProtectedFolderCategory::documents;
    }
    if (isAtOrInside(normalized, home + "/Downloads")) {
        return ZelkProtectedFolderCategory::downloads;
    }
    if (isAtOrInside(normalized, home + "/Library") && isInTrapFolder(normalized, home)) {
        return ZelkProtectedFolderCategory::libraryAppData;
    }
    return std::nullopt;
}

bool shouldSkipSubdirectoryToAvoidTCCPrompts(std::string_view path, std::string_view explicitRootPath,
                                             bool hasFullDiskAccess, std::string_view homeDirectory) {
    if (hasFullDiskAccess) {
        return false;
    }
    const std::string candidate = normalizedPath(path);
    const std::string root = normalizedPath(explicitRootPath);
    const std::string home = normalizedPath(homeDirectory);
    const std::string library = home + "/Library";
    if (candidate == root || isInside(root, candidate)) {
        return false;
    }
    if (endsWithLibraryPackage(unicode::lowercased(candidate))) {
        return true;
    }
    if (!isAtOrInside(root, library) && candidate == library) {
        return true;
    }
    if ((root == home || isInside(home, root)) && isTopLevelTrap(candidate, home)) {
        return true;
    }
    if (isAtOrInside(candidate, library)) {
        return isTrapBelowRoot(candidate, root, home);
    }
    return false;
}

} // namespace zelk::ZelkPermissionCenter
