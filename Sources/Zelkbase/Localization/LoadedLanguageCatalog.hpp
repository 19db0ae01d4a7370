#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Zelkbase/Localization/CompiledTemplate.hpp"

namespace zelk {

// Hashing that accepts string views, so lookups never build a key string.
struct CatalogKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
};

using CatalogStringMap = std::unordered_map<std::string, std::string, CatalogKeyHash, std::equal_to<>>;

// One language's translations, immutable once built: exact strings by key or English text, and
// templates reachable through the 2- and 3-character prefix and suffix indexes.
class LoadedLanguageCatalog {
public:
    using TemplateIndex = std::unordered_map<std::string, std::vector<CompiledTemplate>, CatalogKeyHash,
                                             std::equal_to<>>;

    LoadedLanguageCatalog() = default;
    // `templates` maps English patterns to translated patterns; patterns that do not compile or
    // cannot be indexed are dropped.
    LoadedLanguageCatalog(CatalogStringMap strings, const std::map<std::string, std::string>& templates);

    static const LoadedLanguageCatalog& empty();

    std::optional<std::string> lookup(std::optional<std::string_view> key, std::string_view en) const;

    const CatalogStringMap& strings() const { return strings_; }
    const TemplateIndex& byPrefix() const { return byPrefix_; }
    const TemplateIndex& bySuffix() const { return bySuffix_; }
    bool isEmpty() const { return strings_.empty() && byPrefix_.empty() && bySuffix_.empty(); }

private:
    void index(CompiledTemplate compiled);

    CatalogStringMap strings_;
    TemplateIndex byPrefix_;
    TemplateIndex bySuffix_;
};

} // namespace zelk
