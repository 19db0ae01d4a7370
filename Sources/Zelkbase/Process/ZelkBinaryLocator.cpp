#include "Zelkbase/Process/ZelkBinaryLocator.hpp"

#include <cstdlib>

#include "ZelkPlatform/Process/DetachedLaunch.hpp"
#include "ZelkPlatform/Files/Folders.hpp"

namespace zelk::ZelkBinaryLocator {
namespace fs = std::filesystem;

std::optional<fs::path> locate(const std::string& name, const std::optional<fs::path>& bundleResources,
                               const std::vector<std::string>& extraSearchDirectories) {
    std::vector<fs::path> candidates;
    if (bundleResources && !bundleResources->empty()) {
        candidates.push_back(*bundleResources / "bin" / name);
        candidates.push_back(*bundleResources / name);
    }
    for (const std::string& folder : extraSearchDirectories) {
        candidates.push_back(fs::path(folder) / name);
    }
    for (const char* folder : {"/opt/homebrew/bin", "/usr/local/bin", "/usr/bin", "/bin"}) {
        candidates.push_back(fs::path(folder) / name);
    }
    // PATH as the user set it: when it is unset, the fixed folders above are the whole search.
    const char* path = std::getenv("PATH");
    for (const fs::path& piece : platform::absolutePathPieces(path == nullptr ? "" : path)) {
        candidates.push_back(piece / name);
    }
    for (const fs::path& candidate : candidates) {
        if (platform::isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> locate(const std::string& name) {
    return locate(name, platform::resourcesDirectory(), {});
}

} // namespace zelk::ZelkBinaryLocator
