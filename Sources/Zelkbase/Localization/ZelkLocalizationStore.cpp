#include "Zelkbase/Localization/ZelkLocalizationStore.hpp"

#include <algorithm>
#include <map>

#include "Zelkbase/Localization/ZelkLocalizationError.hpp"
#include "Zelkbase/Localization/ZelkLocalizationPack.hpp"
#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkPlatform/Formats/Lzfse/Lzfse.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;

// The largest catalog we ship is well under a megabyte; a FIFO or device in a catalog's place is
// an unreadable catalog and never waited on.
constexpr std::size_t maxCatalogFileBytes = std::size_t{16} << 20;

bool hasLzfseExtension(const fs::path& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return extension == ".lzfse";
}

// Used only on a machine that holds the sources, so a developer sees new catalogs at once.
fs::path developmentLocalizationsDirectory() { return fs::path(ZELK_SOURCE_DIR) / "Resources" / "Localizations"; }

struct CatalogMaps {
    CatalogStringMap strings;
    std::map<std::string, std::string> templates;
};

template <typename Map>
void copyNonEmpty(const std::map<std::string, std::string>& from, Map& into) {
    for (const auto& [key, value] : from) {
        if (!value.empty()) {
            into[key] = value;
        }
    }
}

std::optional<json::Value> readCatalogDocument(const fs::path& path) {
    auto bytes = platform::readRegularFile(path, maxCatalogFileBytes);
    if (!bytes) {
        return std::nullopt;
    }
    if (hasLzfseExtension(path)) {
        auto decoded = platform::lzfseDecode(*bytes);
        if (!decoded) {
            return std::nullopt;
        }
        return json::parse(*decoded);
    }
    return json::parse(*bytes);
}

// Merges one catalog document; false when it is neither a usable pack nor a flat object.
bool mergeDocument(const json::Value& document, CatalogMaps& maps) {
    try {
        const auto pack = ZelkLocalizationPack::fromJson(document);
        if (!pack.strings.empty() || !pack.templates.empty()) {
            copyNonEmpty(pack.strings, maps.strings);
            copyNonEmpty(pack.templates, maps.templates);
            return true;
        }
    } catch (const json::DecodeError&) {
    }
    try {
        copyNonEmpty(decodeFlatStrings(document), maps.strings);
        return true;
    } catch (const json::DecodeError&) {
        return false;
    }
}

// At most one file per folder counts: a usable compressed catalog hides the plain one beside it.
void mergeFolder(const fs::path& folder, std::string_view code, CatalogMaps& maps) {
    for (const char* extension : {".json.lzfse", ".json"}) {
        const auto document = readCatalogDocument(folder / (std::string(code) + extension));
        if (document && mergeDocument(*document, maps)) {
            return;
        }
    }
}

std::map<std::string, std::string> decodeOverrides(const json::Value& document) {
    try {
        return decodeFlatStrings(document);
    } catch (const json::DecodeError&) {
        return ZelkLocalizationPack::fromJson(document).strings;
    }
}

std::optional<std::string> nonEmptyEntry(const CatalogStringMap& map, std::string_view key) {
    const auto found = map.find(key);
    if (found == map.end() || found->second.empty()) {
        return std::nullopt;
    }
    return found->second;
}

std::size_t slot(ZelkLanguage language) { return static_cast<std::size_t>(language.value); }

} // namespace

ZelkLocalizationStore& ZelkLocalizationStore::shared() {
    static ZelkLocalizationStore store;
    return store;
}

ZelkLocalizationStore::ZelkLocalizationStore(std::vector<std::filesystem::path> searchDirectories)
    : extraSearchDirectories_(std::move(searchDirectories)) {}

std::filesystem::path ZelkLocalizationStore::sharedSuiteLocalizationsDirectory() {
    return platform::familyDirectory() / "Localizations";
}

std::filesystem::path ZelkLocalizationStore::customLanguagePacksDirectory() {
    return sharedSuiteLocalizationsDirectory() / "Custom";
}

void ZelkLocalizationStore::registerSearchDirectory(const std::filesystem::path& directory) {
    std::lock_guard guard(lock_);
    if (std::find(extraSearchDirectories_.begin(), extraSearchDirectories_.end(), directory) ==
        extraSearchDirectories_.end()) {
        extraSearchDirectories_.insert(extraSearchDirectories_.begin(), directory);
    }
    loadedCatalogs_.fill(nullptr);
    ++cacheGeneration_;
}

void ZelkLocalizationStore::loadJSONPack(const std::filesystem::path& file) {
    auto bytes = platform::readRegularFile(file, maxCatalogFileBytes);
    if (!bytes) {
        throw ZelkLocalizationError(ZelkLocalizationError::readFailed, file, bytes.error().message);
    }
    std::string text = std::move(*bytes);
    if (hasLzfseExtension(file)) {
        auto decoded = platform::lzfseDecode(text);
        if (!decoded) {
            throw ZelkLocalizationError(ZelkLocalizationError::decompressionFailed, file, "damaged LZFSE data");
        }
        text = std::move(*decoded);
    }
    const auto document = json::parse(text);
    if (!document) {
        throw ZelkLocalizationError(ZelkLocalizationError::decodingFailed, file, "not valid JSON");
    }
    CatalogStringMap overrides;
    try {
        for (auto& [key, value] : decodeOverrides(*document)) {
            overrides.emplace(key, std::move(value));
        }
    } catch (const json::DecodeError& error) {
        throw ZelkLocalizationError(ZelkLocalizationError::decodingFailed, file, error.message);
    }
    std::lock_guard guard(lock_);
    customOverrides_ = std::move(overrides);
    hasOverrides_.store(!customOverrides_.empty(), std::memory_order_release);
}

void ZelkLocalizationStore::clearCustomPack() {
    std::lock_guard guard(lock_);
    customOverrides_.clear();
    hasOverrides_.store(false, std::memory_order_release);
}

void ZelkLocalizationStore::reloadCatalogs() {
    std::lock_guard guard(lock_);
    loadedCatalogs_.fill(nullptr);
    ++cacheGeneration_;
}

void ZelkLocalizationStore::preloadIfNeeded(ZelkLanguage language) {
    if (language != ZelkLanguage::en && language != ZelkLanguage::tr) {
        catalog(language);
    }
}

std::optional<std::string> ZelkLocalizationStore::overrideFor(std::optional<std::string_view> key,
                                                              std::string_view en) const {
    if (!hasOverrides_.load(std::memory_order_acquire)) {
        return std::nullopt;
    }
    std::lock_guard guard(lock_);
    if (key) {
        if (auto found = nonEmptyEntry(customOverrides_, *key)) {
            return found;
        }
    }
    return nonEmptyEntry(customOverrides_, en);
}

std::string ZelkLocalizationStore::resolve(std::optional<std::string_view> key, std::string_view en,
                                           std::string_view tr, ZelkLanguage language) {
    if (auto custom = overrideFor(key, en)) {
        return std::move(*custom);
    }
    if (language == ZelkLanguage::en) {
        return std::string(en);
    }
    if (language == ZelkLanguage::tr) {
        return std::string(tr.empty() ? en : tr);
    }
    if (auto found = catalog(language)->lookup(key, en)) {
        return std::move(*found);
    }
    if (const auto parent = language.fallbackParent()) {
        if (auto found = catalog(*parent)->lookup(key, en)) {
            return std::move(*found);
        }
    }
    return std::string(en);
}

std::string ZelkLocalizationStore::string(std::string_view key, std::string_view en, std::string_view tr,
                                          ZelkLanguage language) {
    return resolve(key, en, tr, language);
}

std::shared_ptr<const LoadedLanguageCatalog> ZelkLocalizationStore::catalog(ZelkLanguage language) {
    std::uint64_t generation = 0;
    {
        std::lock_guard guard(lock_);
        if (const auto& cached = loadedCatalogs_[slot(language)]) {
            return cached;
        }
        generation = cacheGeneration_;
    }
    auto loaded = std::make_shared<const LoadedLanguageCatalog>(loadCatalogFromDisk(language.rawValue()));
    std::lock_guard guard(lock_);
    if (generation == cacheGeneration_) {
        loadedCatalogs_[slot(language)] = loaded;
    }
    return loaded;
}

std::vector<std::filesystem::path> ZelkLocalizationStore::candidateDirectories() const {
    std::vector<std::filesystem::path> folders = extraSearchDirectories();
    folders.push_back(customLanguagePacksDirectory());
    folders.push_back(platform::resourcesDirectory() / "Localizations");
    folders.push_back(sharedSuiteLocalizationsDirectory());
    folders.push_back(developmentLocalizationsDirectory());
    return folders;
}

LoadedLanguageCatalog ZelkLocalizationStore::loadCatalogFromDisk(std::string_view code) const {
    const auto folders = candidateDirectories();
    CatalogMaps maps;
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) {
        mergeFolder(*folder, code, maps);
    }
    if (maps.strings.empty() && maps.templates.empty()) {
        return LoadedLanguageCatalog();
    }
    return LoadedLanguageCatalog(std::move(maps.strings), maps.templates);
}

std::vector<std::filesystem::path> ZelkLocalizationStore::extraSearchDirectories() const {
    std::lock_guard guard(lock_);
    return extraSearchDirectories_;
}

} // namespace zelk
