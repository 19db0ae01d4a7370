#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Net/HttpClient.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelCatalogSnapshot.hpp"
#include "Zelkbase/Cloud/AI/ZelkAIModelRegistryExecutor.hpp"

namespace zelk {

// Owns the AI model catalog on disk and in memory: the catalog address, the two cache files
// ("models.json" as the server sent it, "sync-meta.json" pretty-printed with sorted keys), the
// default catalog of the resources, the conditional sync with the maker's web host and the
// discovery of models on local servers. Nothing it does throws or reports an error: every
// failure leaves the caller with the best catalog there already is.
//
// An actor: the in-memory pair sits behind a mutex that is never held across file or network
// work; syncs and discoveries run one at a time on the registry's own thread, which its
// destructor cancels and joins.
class ZelkAIModelRegistry {
  public:
    static constexpr std::string_view defaultCatalogURL = "https://halvero.com/api/v1/ai/models.json";
    static constexpr std::string_view catalogURLDefaultsKey = "com.halvero.aiModelsURL";
    static constexpr std::string_view catalogURLEnvironmentVariable = "HALVERO_AI_MODELS_URL";
    static constexpr std::string_view userAgent = "Zelkbase-AICatalog/1.0";
    // A catalog is a few hundred kilobytes; anything far larger is refused, not stored.
    static constexpr std::size_t maxCatalogBytes = 8u << 20;
    static constexpr std::chrono::milliseconds catalogTimeout{8000};
    // The freshness floor, whatever the document's ttlSeconds says.
    static constexpr std::int64_t minimumTTLSeconds = 300;
    static constexpr std::chrono::milliseconds discoveryTimeout{1400};

    struct Current {
        ZelkAIModelCatalogDocument document;
        ZelkAIModelSyncMeta meta;
    };
    struct SyncResult {
        ZelkAIModelCatalogDocument document;
        ZelkAIModelSyncMeta meta;
        bool updated = false; // a newly downloaded document was accepted
    };

    using Clock = std::function<Date()>;

    // No folder selects defaultCacheDirectory(); the override is kept as given and trimmed only
    // when resolved. No session makes a client of the registry's own.
    explicit ZelkAIModelRegistry(std::optional<std::filesystem::path> cacheDirectory = std::nullopt,
                                 std::optional<std::string> remoteURLOverride = std::nullopt,
                                 std::shared_ptr<const platform::HttpClient> session = nullptr);
    ~ZelkAIModelRegistry();
    ZelkAIModelRegistry(const ZelkAIModelRegistry&) = delete;
    ZelkAIModelRegistry& operator=(const ZelkAIModelRegistry&) = delete;

    // The process-wide registry over the default folder, without override.
    static ZelkAIModelRegistry& shared();

    // The override, $HALVERO_AI_MODELS_URL, the user default "com.halvero.aiModelsURL": the first
    // that is not blank, trimmed; else the built-in address. Read afresh on every call.
    static std::string resolvedCatalogURL(const std::optional<std::string>& override);
    // "Halvero/AI" in the application-support folder.
    static std::filesystem::path defaultCacheDirectory();

    const std::filesystem::path& cacheDirectory() const { return cacheDirectory_; }
    std::filesystem::path modelsFileURL() const;
    std::filesystem::path metaFileURL() const;

    // The catalog in memory, else the cache files (read once per registry), else the default
    // catalog. Never writes a file. Callable from any thread.
    Current loadCurrent();
    // The default catalog "ai-models-default.json" of the resources, or an empty document with
    // catalogVersion "fallback" when it cannot be read.
    static ZelkAIModelCatalogDocument loadBundledFallback();

    // Downloads the catalog when it is due (always when forced): at most once per
    // max(ttlSeconds, 300) s, conditionally with the stored entity tag unless forced.
    std::future<SyncResult> syncIfNeeded(bool force);
    // Asks an Ollama ("/api/tags") and an LM Studio ("/models") server at the given addresses,
    // both at once, each within 1.4 s; a silent or absent server contributes nothing.
    std::future<std::vector<ZelkAIDiscoveredLocalModel>> discoverLocalModels(std::string ollamaBaseURL,
                                                                             std::string lmStudioBaseURL);

    // The time the registry reads for freshness and writes into its records (tests move it).
    void setClock(Clock clock);

  private:
    SyncResult sync(bool force, const platform::CancellationToken& token);
    std::vector<ZelkAIDiscoveredLocalModel> discover(const std::string& ollamaBaseURL,
                                                     const std::string& lmStudioBaseURL,
                                                     const platform::CancellationToken& token);
    Date now() const;
    void persistMeta(const ZelkAIModelSyncMeta& meta) const;
    // True when the target now holds `data`; failures leave the old file and are not reported
    // further.
    bool persistAtomic(std::string_view data, const std::filesystem::path& target) const;

    std::filesystem::path cacheDirectory_;
    std::optional<std::string> remoteURLOverride_;
    std::shared_ptr<const platform::HttpClient> session_;

    mutable std::mutex mutex_;
    std::optional<ZelkAIModelCatalogDocument> inMemoryDocument_;
    std::optional<ZelkAIModelSyncMeta> inMemoryMeta_;
    Clock clock_;

    // Last: its destructor stops and joins the work that uses everything above.
    ZelkAIModelRegistryExecutor executor_;
};

} // namespace zelk
