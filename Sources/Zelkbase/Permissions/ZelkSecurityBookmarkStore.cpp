#include "Zelkbase/Permissions/ZelkSecurityBookmarkStore.hpp"

#include <algorithm>
#include <utility>

#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "Zelkbase/Permissions/ZelkPermissionCenter.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// A path text may start with "~"; a URL's path never does (a "~" in it is a folder's name).
std::string standardizedPath(std::string_view path) {
    return ZelkPermissionCenter::normalizedPath(path);
}

std::string standardizedPath(const fs::path& url) {
    const std::string& text = url.native();
    return ZelkPermissionCenter::normalizedPath(url.is_absolute() ? text : "./" + text);
}

} // namespace

ZelkSecurityBookmarkStore::ScopedAccess::ScopedAccess(platform::FileBookmarks& bookmarks, const fs::path& url)
    : bookmarks_(bookmarks), url_(url), started_(bookmarks.startAccessing(url)) {}

ZelkSecurityBookmarkStore::ScopedAccess::~ScopedAccess() {
    if (started_) {
        bookmarks_.stopAccessing(url_);
    }
}

ZelkSecurityBookmarkStore::ZelkSecurityBookmarkStore(std::string storageKey, platform::UserDefaults& defaults,
                                                     std::shared_ptr<platform::FileBookmarks> bookmarks)
    : defaults_(defaults), storageKey_(std::move(storageKey)), bookmarks_(std::move(bookmarks)) {}

// A foreign or damaged value reads as empty, so the next write replaces it with bytes only.
ZelkSecurityBookmarkStore::Record ZelkSecurityBookmarkStore::readLocked() const {
    const auto stored = defaults_.value(storageKey_);
    if (!stored || !stored->is_object()) {
        return {};
    }
    Record record;
    for (const auto& [path, value] : stored->items()) {
        auto bytes = value.is_string() ? crypto::base64Decode(value.get<std::string>()) : std::nullopt;
        if (!bytes) {
            return {};
        }
        record.emplace(path, std::move(*bytes));
    }
    return record;
}

bool ZelkSecurityBookmarkStore::writeLocked(const Record& record) {
    json::Value object = json::Value::object();
    for (const auto& [path, bytes] : record) {
        object[path] = crypto::base64Encode(bytes);
    }
    return defaults_.set(storageKey_, object);
}

// Scoped where the platform can, else plain; the plain attempt's error is the one reported.
std::expected<std::string, platform::FileError>
ZelkSecurityBookmarkStore::makeBookmark(const std::string& standardized) {
    if (auto scoped = bookmarks_->createBookmark(standardized, true)) {
        return scoped;
    }
    return bookmarks_->createBookmark(standardized, false);
}

void ZelkSecurityBookmarkStore::saveBookmark(const fs::path& url) {
    const std::string key = standardizedPath(url);
    auto data = makeBookmark(key);
    if (!data) {
        throw ZelkSecurityBookmarkError(data.error().message, data.error().code);
    }
    std::lock_guard guard(lock_);
    Record record = readLocked();
    record.insert_or_assign(key, std::move(*data));
    if (!writeLocked(record)) {
        throw ZelkSecurityBookmarkError("cannot write the user defaults " + defaults_.filePath().string(), 0);
    }
}

bool ZelkSecurityBookmarkStore::hasBookmark(std::string_view path) {
    const std::string key = standardizedPath(path);
    std::lock_guard guard(lock_);
    return readLocked().contains(key);
}

std::vector<std::string> ZelkSecurityBookmarkStore::savedPaths() {
    std::lock_guard guard(lock_);
    std::vector<std::string> paths;
    for (const auto& entry : readLocked()) {
        paths.push_back(entry.first); // the map keeps them in ascending order
    }
    return paths;
}

std::optional<fs::path> ZelkSecurityBookmarkStore::resolveBookmark(std::string_view path) {
    const std::string key = standardizedPath(path);
    std::optional<std::string> data;
    {
        std::lock_guard guard(lock_);
        Record record = readLocked();
        if (auto found = record.find(key); found != record.end()) {
            data = std::move(found->second);
        }
    }
    return data ? resolveAndRefresh(*data) : std::nullopt;
}

std::optional<fs::path> ZelkSecurityBookmarkStore::resolveAndRefresh(const std::string& data) {
    auto resolved = bookmarks_->resolveBookmark(data, true);
    if (!resolved) {
        resolved = bookmarks_->resolveBookmark(data, false);
    }
    if (!resolved) {
        return std::nullopt;
    }
    if (resolved->isStale) {
        // A moved item's fresh bookmark lands under its new path; the old entry stays.
        const std::string key = standardizedPath(resolved->path);
        if (auto fresh = makeBookmark(key)) {
            std::lock_guard guard(lock_);
            Record record = readLocked();
            record.insert_or_assign(key, std::move(*fresh));
            writeLocked(record);
        }
    }
    return resolved->path;
}

std::vector<fs::path> ZelkSecurityBookmarkStore::resolveAllBookmarks() {
    Record record;
    {
        std::lock_guard guard(lock_);
        record = readLocked();
    }
    std::vector<fs::path> urls;
    for (const auto& entry : record) {
        if (auto url = resolveAndRefresh(entry.second)) {
            urls.push_back(std::move(*url));
        }
    }
    std::sort(urls.begin(), urls.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return urls;
}

// Two threads may both start access for one path; the loser hands its extra start back so that
// every recorded access is stopped exactly as often as it was started.
fs::path ZelkSecurityBookmarkStore::recordAccess(const std::string& key, const fs::path& url) {
    std::optional<fs::path> winner;
    {
        std::lock_guard guard(lock_);
        const auto [entry, inserted] = activeScopedURLs_.emplace(key, url);
        if (!inserted) {
            winner = entry->second;
        }
    }
    if (winner) {
        bookmarks_->stopAccessing(url);
        return *winner;
    }
    return url;
}

std::optional<fs::path> ZelkSecurityBookmarkStore::startAccessing(std::string_view path) {
    const std::string key = standardizedPath(path);
    {
        std::lock_guard guard(lock_);
        if (auto active = activeScopedURLs_.find(key); active != activeScopedURLs_.end()) {
            return active->second;
        }
    }
    auto url = resolveBookmark(key);
    if (!url) {
        return std::nullopt;
    }
    if (bookmarks_->startAccessing(*url)) {
        return recordAccess(key, *url);
    }
    return url;
}

std::vector<fs::path> ZelkSecurityBookmarkStore::startAccessingAllSavedBookmarks() {
    std::vector<fs::path> urls = resolveAllBookmarks();
    for (const fs::path& url : urls) {
        const std::string key = standardizedPath(url);
        bool recorded = false;
        {
            std::lock_guard guard(lock_);
            recorded = activeScopedURLs_.contains(key);
        }
        if (!recorded && bookmarks_->startAccessing(url)) {
            recordAccess(key, url);
        }
    }
    return urls;
}

void ZelkSecurityBookmarkStore::stopAccessing(std::string_view path) {
    const std::string key = standardizedPath(path);
    std::optional<fs::path> removed;
    {
        std::lock_guard guard(lock_);
        if (auto node = activeScopedURLs_.extract(key)) {
            removed = std::move(node.mapped());
        }
    }
    if (removed) {
        bookmarks_->stopAccessing(*removed);
    }
}

void ZelkSecurityBookmarkStore::stopAccessingAll() {
    std::map<std::string, fs::path> active;
    {
        std::lock_guard guard(lock_);
        active.swap(activeScopedURLs_);
    }
    for (const auto& entry : active) {
        bookmarks_->stopAccessing(entry.second);
    }
}

// An older writer may have stored the path unstandardized: that entry goes too.
void ZelkSecurityBookmarkStore::removeBookmark(std::string_view path) {
    const std::string key = standardizedPath(path);
    stopAccessing(key);
    std::lock_guard guard(lock_);
    Record record = readLocked();
    record.erase(std::string(path));
    record.erase(key);
    writeLocked(record);
}

} // namespace zelk
