#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkoraCore/Models/FrecencyRecord.hpp"
#include "ZelkoraCore/Models/LaunchConfig.hpp"
#include "ZelkoraCore/Models/TextExpansionSnippet.hpp"
#include "ZelkoraCore/Models/WebSearchShortcut.hpp"

namespace zelkora {

// The whole state file: settings, snippets and web shortcuts in the user's order, and the
// recency table keyed by recency key.
struct LaunchPersistedState {
    LaunchConfig config;
    std::vector<TextExpansionSnippet> snippets;
    std::vector<WebSearchShortcut> webSearches;
    std::map<std::string, FrecencyRecord, std::less<>> frecency;

    zelk::json::Value toJson() const;
    // Strict: any missing key, wrong type or unknown palette fails the whole document.
    static LaunchPersistedState fromJson(const zelk::json::Value& value);

    friend bool operator==(const LaunchPersistedState&, const LaunchPersistedState&) = default;
};

} // namespace zelkora
