#include "Zelkbase/Cloud/AI/ZelkAIModelRegistry.hpp"

#include <cstdlib>
#include <system_error>

#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Formats/Iso8601.hpp"
#include "ZelkPlatform/Formats/JsonDocument.hpp"
#include "ZelkPlatform/Net/HttpUrl.hpp"
#include "ZelkPlatform/Text/UnicodeText.hpp"

namespace zelk {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kModelsFile = "models.json";
constexpr std::string_view kMetaFile = "sync-meta.json";
constexpr std::string_view kDefaultResource = "ai-models-default.json";
// A temporary file younger than this may belong to a writer that is still at work (sibling apps
// share the folder), so only older ones count as left behind.
constexpr auto kStaleTemporaryAge = std::chrono::minutes(1);

std::optional<std::string> environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<ZelkAIModelCatalogDocument> readCatalogFile(const fs::path& path) {
    const auto bytes = platform::readRegularFile(path, ZelkAIModelRegistry::maxCatalogBytes);
    if (!bytes) {
        return std::nullopt;
    }
    auto document = ZelkAIModelCatalogDocument::decode(*bytes);
    return document ? std::optional(std::move(*document)) : std::nullopt;
}

ZelkAIModelSyncMeta freshMeta(const ZelkAIModelCatalogDocument& document, std::string sourceUrl,
                              ZelkAICatalogOrigin origin) {
    ZelkAIModelSyncMeta meta;
    meta.sourceUrl = std::move(sourceUrl);
    meta.catalogVersion = document.catalogVersion;
    meta.origin = origin;
    return meta;
}

// Temporary files of this registry's writer (".<name>.tmp-XXXXXX") and of the layout other
// writers of the folder use (".<name>.<UUID>.tmp").
bool isTemporaryOf(const std::string& file, std::string_view target) {
    const std::string prefix = "." + std::string(target) + ".";
    if (!file.starts_with(prefix)) {
        return false;
    }
    const std::string_view rest = std::string_view(file).substr(prefix.size());
    return rest.starts_with("tmp-") || (rest.size() > 4 && rest.ends_with(".tmp"));
}

void removeStaleTemporaries(const fs::path& folder, std::string_view target) {
    std::error_code error;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path& path = it->path();
        if (!isTemporaryOf(path.filename().string(), target) || !it->is_regular_file(error)) {
            continue;
        }
        const auto written = fs::last_write_time(path, error);
        if (!error && now - written >= kStaleTemporaryAge) {
            fs::remove(path, error);
        }
        error.clear();
    }
}

std::int64_t freshnessThreshold(const ZelkAIModelCatalogDocument& document) {
    return std::max(document.ttlSeconds, ZelkAIModelRegistry::minimumTTLSeconds);
}

} // namespace

ZelkAIModelRegistry::ZelkAIModelRegistry(std::optional<fs::path> cacheDirectory,
                                         std::optional<std::string> remoteURLOverride,
                                         std::shared_ptr<const platform::HttpClient> session)
    : cacheDirectory_(cacheDirectory ? std::move(*cacheDirectory) : defaultCacheDirectory()),
      remoteURLOverride_(std::move(remoteURLOverride)),
      session_(session ? std::move(session) : std::make_shared<const platform::HttpClient>()) {}

ZelkAIModelRegistry::~ZelkAIModelRegistry() = default;

ZelkAIModelRegistry& ZelkAIModelRegistry::shared() {
    static ZelkAIModelRegistry registry;
    return registry;
}

std::string ZelkAIModelRegistry::resolvedCatalogURL(const std::optional<std::string>& override) {
    if (auto url = unicode::trimmedNonBlank(override)) {
        return *url;
    }
    if (auto url = unicode::trimmedNonBlank(environmentValue(catalogURLEnvironmentVariable.data()))) {
        return *url;
    }
    if (auto url = unicode::trimmedNonBlank(platform::UserDefaults::standard().string(catalogURLDefaultsKey))) {
        return *url;
    }
    return std::string(defaultCatalogURL);
}

fs::path ZelkAIModelRegistry::defaultCacheDirectory() {
    return platform::familyDirectory() / "AI";
}

fs::path ZelkAIModelRegistry::modelsFileURL() const {
    return cacheDirectory_ / kModelsFile;
}

fs::path ZelkAIModelRegistry::metaFileURL() const {
    return cacheDirectory_ / kMetaFile;
}

void ZelkAIModelRegistry::setClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

Date ZelkAIModelRegistry::now() const {
    Clock clock;
    {
        std::lock_guard lock(mutex_);
        clock = clock_;
    }
    return clock ? clock() : std::chrono::system_clock::now();
}

ZelkAIModelCatalogDocument ZelkAIModelRegistry::loadBundledFallback() {
    if (auto document = readCatalogFile(platform::resourcesDirectory() / kDefaultResource)) {
        return std::move(*document);
    }
    ZelkAIModelCatalogDocument fallback;
    fallback.schemaVersion = 1;
    fallback.catalogVersion = "fallback";
    fallback.updatedAt = iso8601::formatSeconds(std::chrono::system_clock::now());
    fallback.ttlSeconds = 21600;
    fallback.source = std::string(defaultCatalogURL);
    return fallback;
}

ZelkAIModelRegistry::Current ZelkAIModelRegistry::loadCurrent() {
    {
        std::lock_guard lock(mutex_);
        if (inMemoryDocument_ && inMemoryMeta_) {
            return {*inMemoryDocument_, *inMemoryMeta_};
        }
    }
    // The files are read outside the lock; should another thread have loaded meanwhile, its
    // pair stands and this reading is dropped, so every caller sees one catalog.
    Current loaded;
    if (auto document = readCatalogFile(modelsFileURL()); document && !document->models.empty()) {
        const auto metaText = platform::readRegularFile(metaFileURL(), 1u << 20);
        auto meta = metaText ? json::decodeDocument<ZelkAIModelSyncMeta>(*metaText) : std::nullopt;
        loaded.meta = meta ? std::move(*meta)
                           : freshMeta(*document, resolvedCatalogURL(remoteURLOverride_),
                                       ZelkAICatalogOrigin::localCache);
        loaded.document = std::move(*document);
    } else {
        loaded.document = loadBundledFallback();
        loaded.meta =
            freshMeta(loaded.document, resolvedCatalogURL(remoteURLOverride_), ZelkAICatalogOrigin::bundled);
    }
    std::lock_guard lock(mutex_);
    if (!inMemoryDocument_ || !inMemoryMeta_) {
        inMemoryDocument_ = std::move(loaded.document);
        inMemoryMeta_ = std::move(loaded.meta);
    }
    return {*inMemoryDocument_, *inMemoryMeta_};
}

std::future<ZelkAIModelRegistry::SyncResult> ZelkAIModelRegistry::syncIfNeeded(bool force) {
    return executor_.submit(
        [this, force](const platform::CancellationToken& token) { return sync(force, token); });
}

std::future<std::vector<ZelkAIDiscoveredLocalModel>>
ZelkAIModelRegistry::discoverLocalModels(std::string ollamaBaseURL, std::string lmStudioBaseURL) {
    return executor_.submit(
        [this, ollama = std::move(ollamaBaseURL), lmStudio = std::move(lmStudioBaseURL)](
            const platform::CancellationToken& token) { return discover(ollama, lmStudio, token); });
}

ZelkAIModelRegistry::SyncResult ZelkAIModelRegistry::sync(bool force,
                                                          const platform::CancellationToken& token) {
    auto [document, meta] = loadCurrent();
    const std::string address = resolvedCatalogURL(remoteURLOverride_);
    const Date started = now();

    if (!force && meta.lastCheckedAt) {
        if (const auto checked = iso8601::parse(*meta.lastCheckedAt)) {
            if (*checked > started) {
                // A check time in the future (a clock that was ahead, a hand-edited file) would
                // keep the catalog fresh for as long as it lies ahead: it is pulled back to now,
                // so the catalog is due again one interval from here.
                meta.lastCheckedAt = iso8601::formatSeconds(started);
                persistMeta(meta);
                std::lock_guard lock(mutex_);
                inMemoryMeta_ = meta;
                return {std::move(document), std::move(meta), false};
            }
            if (secondsBetween(*checked, started) < static_cast<double>(freshnessThreshold(document))) {
                return {std::move(document), std::move(meta), false};
            }
        }
    }

    const auto url = platform::HttpUrl::parse(address);
    if (!url) {
        return {std::move(document), std::move(meta), false};
    }
    platform::HttpRequest request;
    request.url = url->text;
    request.headers = {{"Accept", "application/json"}, {"User-Agent", std::string(userAgent)}};
    if (!force && meta.etag && !meta.etag->empty()) {
        request.headers.push_back({"If-None-Match", *meta.etag});
    }
    platform::HttpOptions options;
    options.totalTimeout = catalogTimeout;
    options.connectTimeout = catalogTimeout;
    options.idleTimeout = catalogTimeout;
    options.maxResponseBytes = maxCatalogBytes;
    options.allowLoopbackHttp = true;
    options.maxRedirects = 5;
    options.cancellation = token;
    const std::string checkedAt = iso8601::formatSeconds(started);

    const auto response = session_->send(request, options);
    if (!response) {
        return {std::move(document), std::move(meta), false};
    }
    if (response->status == 304) {
        meta.lastCheckedAt = checkedAt;
        meta.sourceUrl = address;
        persistMeta(meta);
        std::lock_guard lock(mutex_);
        inMemoryMeta_ = meta;
        return {std::move(document), std::move(meta), false};
    }
    if (response->status < 200 || response->status > 299) {
        return {std::move(document), std::move(meta), false};
    }
    auto downloaded = ZelkAIModelCatalogDocument::decode(response->body);
    if (!downloaded || downloaded->models.empty()) {
        return {std::move(document), std::move(meta), false};
    }
    ZelkAIModelSyncMeta updated;
    updated.etag = response->header("ETag");
    if (!updated.etag) {
        updated.etag = meta.etag;
    }
    updated.lastSyncedAt = checkedAt;
    updated.lastCheckedAt = checkedAt;
    updated.sourceUrl = address;
    updated.catalogVersion = downloaded->catalogVersion;
    updated.origin = ZelkAICatalogOrigin::remote;
    // A record beside a catalog it does not describe would send the new entity tag for the old
    // document, and a 304 would then pin the stale file: the record follows only a written catalog.
    if (persistAtomic(response->body, modelsFileURL())) {
        persistMeta(updated);
    }
    std::lock_guard lock(mutex_);
    inMemoryDocument_ = *downloaded;
    inMemoryMeta_ = updated;
    return {std::move(*downloaded), std::move(updated), true};
}

void ZelkAIModelRegistry::persistMeta(const ZelkAIModelSyncMeta& meta) const {
    std::string text;
    try {
        text = json::write(meta.toJson(), json::Style::prettySorted);
    } catch (const json::EncodeError&) {
        return;
    }
    persistAtomic(text, metaFileURL());
}

bool ZelkAIModelRegistry::persistAtomic(std::string_view data, const fs::path& target) const {
    std::error_code error;
    fs::create_directories(cacheDirectory_, error);
    if (error) {
        return false;
    }
    removeStaleTemporaries(cacheDirectory_, target.filename().string());
    // The writer stages in a hidden temporary file beside the target, renames it over the target
    // and removes it when anything fails, so the target is the whole old or the whole new file.
    return platform::writeFileAtomically(target, data, 0644).has_value();
}

} // namespace zelk
