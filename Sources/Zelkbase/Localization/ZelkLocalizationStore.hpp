#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Zelkbase/Localization/LoadedLanguageCatalog.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"

namespace zelk {

// The loaded language catalogs, the registered catalog folders and the custom overrides behind
// zelkText. One mutex guards the three; it is never held while files are read or templates run.
class ZelkLocalizationStore {
public:
    static ZelkLocalizationStore& shared();

    explicit ZelkLocalizationStore(std::vector<std::filesystem::path> searchDirectories = {});
    ZelkLocalizationStore(const ZelkLocalizationStore&) = delete;
    ZelkLocalizationStore& operator=(const ZelkLocalizationStore&) = delete;

    // "Halvero/Localizations" under application support, and its "Custom" folder; computed on
    // each call, nothing is created.
    static std::filesystem::path sharedSuiteLocalizationsDirectory();
    static std::filesystem::path customLanguagePacksDirectory();

    // Adds a catalog folder of top priority (no duplicates) and empties the catalog cache.
    void registerSearchDirectory(const std::filesystem::path& directory);
    // Replaces the custom overrides with the file's entries (flat object, else a pack's
    // "strings"; ".lzfse" files are decompressed). Throws ZelkLocalizationError; the previous
    // overrides stay in force then.
    void loadJSONPack(const std::filesystem::path& file);
    void clearCustomPack();
    // Empties the catalog cache; the next lookup in each language reads its files again.
    void reloadCatalogs();
    // Loads and caches a catalog language's catalog now (English and Turkish have none).
    void preloadIfNeeded(ZelkLanguage language);

    std::string resolve(std::optional<std::string_view> key, std::string_view en, std::string_view tr,
                        ZelkLanguage language);
    std::string string(std::string_view key, std::string_view en, std::string_view tr, ZelkLanguage language);

    // The cached catalog of a language, loading it on a miss.
    std::shared_ptr<const LoadedLanguageCatalog> catalog(ZelkLanguage language);
    // The catalog folders, highest priority first.
    std::vector<std::filesystem::path> candidateDirectories() const;
    LoadedLanguageCatalog loadCatalogFromDisk(std::string_view code) const;

    std::vector<std::filesystem::path> extraSearchDirectories() const;

private:
    std::optional<std::string> overrideFor(std::optional<std::string_view> key, std::string_view en) const;

    mutable std::mutex lock_;
    CatalogStringMap customOverrides_;
    // Lets the common case of no overrides skip the lock; only changed under it.
    std::atomic<bool> hasOverrides_{false};
    std::array<std::shared_ptr<const LoadedLanguageCatalog>, ZelkLanguage::caseCount> loadedCatalogs_;
    // Bumped whenever the cache is emptied, so a load that started before a folder was
    // registered cannot put its stale result back into the fresh cache.
    std::uint64_t cacheGeneration_ = 0;
    std::vector<std::filesystem::path> extraSearchDirectories_;
};

} // namespace zelk
