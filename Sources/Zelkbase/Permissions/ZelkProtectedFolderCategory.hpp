#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace zelk {

// The kinds of places whose mere opening makes the system ask the user for a privacy grant.
struct ZelkProtectedFolderCategory {
    enum Value {
        desktop,
        documents,
        downloads,
        removableVolume,
        networkVolume,
        libraryAppData,
        photosLibrary,
        mediaLibrary,
    };

    constexpr ZelkProtectedFolderCategory(Value v) : value(v) {}
    Value value;

    std::string_view rawValue() const;
    static std::optional<ZelkProtectedFolderCategory> fromRawValue(std::string_view raw);
    static std::span<const ZelkProtectedFolderCategory> allCases();

    friend bool operator==(ZelkProtectedFolderCategory, ZelkProtectedFolderCategory) = default;
};

} // namespace zelk
