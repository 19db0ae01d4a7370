#include "Zelkbase/System/ZelkBinaryLocator.hpp"

#include <cstdlib>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "ZelkPlatform/Folders.hpp"

namespace zelk::ZelkBinaryLocator {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> pathPieces() {
    std::vector<fs::path> pieces;
    const char* raw = std::getenv("PATH");
    if (raw == nullptr) {
        return pieces;
    }
    std::string_view rest(raw);
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view piece = rest.substr(0, colon);
        if (!piece.empty() && piece.front() == '/') {
            pieces.emplace_back(piece);
        }
        if (colon == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(colon + 1);
    }
    return pieces;
}

} // namespace

bool isExecutableFile(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec) || ec) {
        return false;
    }
    return ::access(path.c_str(), X_OK) == 0;
}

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
    for (const fs::path& piece : pathPieces()) {
        candidates.push_back(piece / name);
    }
    for (const fs::path& candidate : candidates) {
        if (isExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::optional<fs::path> locate(const std::string& name) {
    return locate(name, platform::resourcesDirectory(), {});
}

} // namespace zelk::ZelkBinaryLocator
