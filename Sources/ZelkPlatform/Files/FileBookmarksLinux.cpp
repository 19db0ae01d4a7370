#include "ZelkPlatform/Files/FileBookmarks.hpp"

#include <cerrno>

#include <sys/stat.h>

namespace zelk::platform {
namespace {

class FileBookmarksLinux final : public FileBookmarks {
  public:
    std::expected<std::string, FileError> createBookmark(const std::filesystem::path& item, bool) override {
        struct stat info {};
        if (::stat(item.c_str(), &info) != 0) {
            const int code = errno;
            return std::unexpected(
                FileError{"cannot make a bookmark of " + item.string() + ": " + systemErrorText(code), code});
        }
        return item.string();
    }

    // A bookmark that is not an absolute path, or whose item is gone, finds nothing.
    std::optional<ResolvedBookmark> resolveBookmark(std::string_view data, bool) override {
        if (!data.starts_with('/') || data.find('\0') != std::string_view::npos) {
            return std::nullopt;
        }
        const std::filesystem::path path(data);
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            return std::nullopt;
        }
        return ResolvedBookmark{path, false};
    }

    bool startAccessing(const std::filesystem::path&) override { return true; }
    void stopAccessing(const std::filesystem::path&) override {}
};

} // namespace

std::shared_ptr<FileBookmarks> makeFileBookmarks() {
    return std::make_shared<FileBookmarksLinux>();
}

} // namespace zelk::platform
