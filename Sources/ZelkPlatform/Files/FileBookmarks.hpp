#pragma once

#include <expected>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Files/FileIO.hpp"

// Bookmarks: bytes that find a file or folder again in a later run, optionally carrying a grant
// of access to it (a security scope). On Linux file access is governed by the file's own rights,
// so a bookmark is the item's standardized path and scoped access always starts.
namespace zelk::platform {

struct ResolvedBookmark {
    std::filesystem::path path;
    bool isStale = false; // the bookmark still finds the item but should be made afresh
};

class FileBookmarks {
  public:
    virtual ~FileBookmarks() = default;

    // The bookmark of an existing item; fails with the system's reason.
    virtual std::expected<std::string, FileError> createBookmark(const std::filesystem::path& item,
                                                                 bool securityScoped) = 0;
    // nullopt when the bookmark finds nothing.
    virtual std::optional<ResolvedBookmark> resolveBookmark(std::string_view data, bool securityScoped) = 0;
    virtual bool startAccessing(const std::filesystem::path& item) = 0;
    virtual void stopAccessing(const std::filesystem::path& item) = 0;
};

std::shared_ptr<FileBookmarks> makeFileBookmarks();

} // namespace zelk::platform
