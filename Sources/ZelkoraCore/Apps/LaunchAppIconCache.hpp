#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace zelkora {

// An icon as the loader hands it over: the loader's name for the source's format (PNG, SVG, ...)
// and either the source's encoded bytes, or, when a width and height are given, the image already
// decoded at the size it is shown (premultiplied 32-bit pixels, row after row). The interface
// decodes it; the engine never looks inside, it only counts the bytes.
struct LaunchAppIcon {
    std::string format;
    std::vector<std::uint8_t> bytes;
    int width = 0;
    int height = 0;

    friend bool operator==(const LaunchAppIcon&, const LaunchAppIcon&) = default;
};

using LaunchAppIconImage = std::shared_ptr<const LaunchAppIcon>;

// Application icons by bundle path, each loaded from disk at most once while cached, with a
// bounded negative cache of paths that had nothing on disk. The cached images are bounded by the
// bytes they hold as well as by their count: the least recently used go first. Used from one
// thread only.
class LaunchAppIconCache final {
public:
    static constexpr std::int64_t defaultCountLimit = 256;
    // Room for the default count of icons decoded at 128 × 128.
    static constexpr std::size_t defaultByteLimit = 16 * 1024 * 1024;

    using FileExistsCheck = std::function<bool(const std::string&)>;
    using IconLoader = std::function<LaunchAppIconImage(const std::string&)>;

    // A limit below 1 counts as 1. Without an existence test, the file system's is used; without
    // a loader, none is known yet and existing paths give no image (the interface installs one).
    explicit LaunchAppIconCache(std::int64_t countLimit = defaultCountLimit, FileExistsCheck fileExistsCheck = {},
                                IconLoader iconLoader = {});
    // A byte limit below 1 counts as 1: an icon larger than the limit is handed out but not kept.
    void setByteLimit(std::size_t limit);

    // The process-wide instance; the GUI sets its loader once at start.
    static LaunchAppIconCache& shared();
    void setIconLoader(IconLoader loader);

    LaunchAppIconImage icon(const std::optional<std::string>& appPath);
    void prewarm(const std::vector<std::string>& paths);
    void invalidate(const std::string& path);
    void clearNegativeCache();
    void clearAll();

    std::int64_t cacheHits() const { return cacheHits_; }
    std::int64_t negativeCacheHits() const { return negativeCacheHits_; }
    std::int64_t diskLookups() const { return diskLookups_; }
    std::size_t countLimit() const { return countLimit_; }
    std::size_t byteLimit() const { return byteLimit_; }
    // The bytes of the images now cached.
    std::size_t cachedBytes() const { return cachedBytes_; }
    std::size_t cachedCount() const { return imageCache_.size(); }
    std::size_t missingPathCount() const { return missingPaths_.size(); }

private:
    static constexpr std::size_t missingPathLimit = 512;

    LaunchAppIconImage lookup(const std::string& path);
    void store(const std::string& path, LaunchAppIconImage image);
    void evictOverLimits();

    std::size_t countLimit_;
    std::size_t byteLimit_ = defaultByteLimit;
    std::size_t cachedBytes_ = 0;
    // Least recently used at the back; evicted first when over the limit.
    std::list<std::pair<std::string, LaunchAppIconImage>> recency_;
    std::unordered_map<std::string, std::list<std::pair<std::string, LaunchAppIconImage>>::iterator> imageCache_;
    std::unordered_set<std::string> missingPaths_;
    FileExistsCheck fileExistsCheck_;
    IconLoader iconLoader_;
    std::int64_t cacheHits_ = 0;
    std::int64_t negativeCacheHits_ = 0;
    std::int64_t diskLookups_ = 0;
};

} // namespace zelkora
