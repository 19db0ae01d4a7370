#pragma once

#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ZelkPlatform/Files/FileBookmarks.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "Zelkbase/Permissions/ZelkSecurityBookmarkError.hpp"

namespace zelk {

// Keeps the user's grants to files and folders across launches: one user-defaults dictionary
// from an item's standardized path to its bookmark (base64 in the defaults file), and the set of
// items whose scoped access this store started. Safe to share between threads; the lock is held
// only around the stored dictionary and the active set, never across bookmark work.
// Destroying a store does not stop its accesses: call stopAccessingAll() first.
class ZelkSecurityBookmarkStore final {
  public:
    explicit ZelkSecurityBookmarkStore(
        std::string storageKey, platform::UserDefaults& defaults = platform::UserDefaults::standard(),
        std::shared_ptr<platform::FileBookmarks> bookmarks = platform::makeFileBookmarks());

    // Throws ZelkSecurityBookmarkError when neither a scoped nor a plain bookmark can be made, or
    // when the defaults cannot be written.
    void saveBookmark(const std::filesystem::path& url);
    bool hasBookmark(std::string_view path);
    std::vector<std::string> savedPaths();
    std::optional<std::filesystem::path> resolveBookmark(std::string_view path);
    std::vector<std::filesystem::path> resolveAllBookmarks();

    // Starts scoped access once per path; the resolved item is given even when starting failed.
    std::optional<std::filesystem::path> startAccessing(std::string_view path);
    std::vector<std::filesystem::path> startAccessingAllSavedBookmarks();
    void stopAccessing(std::string_view path);
    void stopAccessingAll();
    void removeBookmark(std::string_view path);

    // Runs `body` with scoped access to `url`, stopped again afterwards (also when it throws) if
    // it was started. The active set is not touched.
    template <typename Body> decltype(auto) withScopedAccess(const std::filesystem::path& url, Body&& body) {
        const ScopedAccess access(*bookmarks_, url);
        return std::forward<Body>(body)();
    }

  private:
    using Record = std::map<std::string, std::string>; // standardized path -> bookmark bytes

    class ScopedAccess {
      public:
        ScopedAccess(platform::FileBookmarks& bookmarks, const std::filesystem::path& url);
        ~ScopedAccess();
        ScopedAccess(const ScopedAccess&) = delete;
        ScopedAccess& operator=(const ScopedAccess&) = delete;

      private:
        platform::FileBookmarks& bookmarks_;
        std::filesystem::path url_;
        bool started_;
    };

    Record readLocked() const;
    bool writeLocked(const Record& record);
    std::expected<std::string, platform::FileError> makeBookmark(const std::string& standardized);
    std::optional<std::filesystem::path> resolveAndRefresh(const std::string& data);
    std::filesystem::path recordAccess(const std::string& key, const std::filesystem::path& url);

    platform::UserDefaults& defaults_;
    std::string storageKey_;
    std::shared_ptr<platform::FileBookmarks> bookmarks_;
    std::mutex lock_;
    std::map<std::string, std::filesystem::path> activeScopedURLs_;
};

} // namespace zelk
