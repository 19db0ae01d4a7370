#include "ZelkoraCore/Apps/LaunchAppIconCache.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace zelkora {
namespace {

std::size_t costOf(const LaunchAppIconImage& image) {
    return image ? image->bytes.size() + image->format.size() : 0;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

} // namespace

LaunchAppIconCache::LaunchAppIconCache(std::int64_t countLimit, FileExistsCheck fileExistsCheck, IconLoader iconLoader)
    : countLimit_(static_cast<std::size_t>(std::max<std::int64_t>(countLimit, 1))),
      fileExistsCheck_(fileExistsCheck ? std::move(fileExistsCheck) : FileExistsCheck(fileExists)),
      iconLoader_(std::move(iconLoader)) {}

LaunchAppIconCache& LaunchAppIconCache::shared() {
    static LaunchAppIconCache instance;
    return instance;
}

void LaunchAppIconCache::setIconLoader(IconLoader loader) { iconLoader_ = std::move(loader); }

void LaunchAppIconCache::setByteLimit(std::size_t limit) {
    byteLimit_ = std::max<std::size_t>(limit, 1);
    evictOverLimits();
}

LaunchAppIconImage LaunchAppIconCache::icon(const std::optional<std::string>& appPath) {
    if (!appPath || appPath->empty()) {
        return nullptr;
    }
    return lookup(*appPath);
}

void LaunchAppIconCache::prewarm(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        if (!path.empty()) {
            (void)lookup(path);
        }
    }
}

LaunchAppIconImage LaunchAppIconCache::lookup(const std::string& path) {
    if (const auto it = imageCache_.find(path); it != imageCache_.end()) {
        ++cacheHits_;
        recency_.splice(recency_.begin(), recency_, it->second);
        return it->second->second;
    }
    if (missingPaths_.contains(path)) {
        ++negativeCacheHits_;
        return nullptr;
    }
    ++diskLookups_;
    if (!fileExistsCheck_(path)) {
        // Cleared whole rather than tracked per entry: cheap, and it keeps the set small.
        if (missingPaths_.size() >= missingPathLimit) {
            missingPaths_.clear();
        }
        missingPaths_.insert(path);
        return nullptr;
    }
    LaunchAppIconImage image = iconLoader_ ? iconLoader_(path) : nullptr;
    if (image) {
        store(path, image);
    } else if (iconLoader_) {
        // An application without an icon stays without one: remembering it keeps redraws of the
        // palette's rows from reading its entry again on every keystroke.
        if (missingPaths_.size() >= missingPathLimit) {
            missingPaths_.clear();
        }
        missingPaths_.insert(path);
    }
    return image;
}

void LaunchAppIconCache::store(const std::string& path, LaunchAppIconImage image) {
    if (costOf(image) > byteLimit_) {
        // Kept, it would only push every other icon out.
        return;
    }
    cachedBytes_ += costOf(image);
    recency_.emplace_front(path, std::move(image));
    imageCache_[path] = recency_.begin();
    evictOverLimits();
}

void LaunchAppIconCache::evictOverLimits() {
    while (!recency_.empty() && (imageCache_.size() > countLimit_ || cachedBytes_ > byteLimit_)) {
        cachedBytes_ -= costOf(recency_.back().second);
        imageCache_.erase(recency_.back().first);
        recency_.pop_back();
    }
}

void LaunchAppIconCache::invalidate(const std::string& path) {
    if (const auto it = imageCache_.find(path); it != imageCache_.end()) {
        cachedBytes_ -= costOf(it->second->second);
        recency_.erase(it->second);
        imageCache_.erase(it);
    }
    missingPaths_.erase(path);
}

void LaunchAppIconCache::clearNegativeCache() { missingPaths_.clear(); }

void LaunchAppIconCache::clearAll() {
    imageCache_.clear();
    recency_.clear();
    cachedBytes_ = 0;
    missingPaths_.clear();
}

} // namespace zelkora
