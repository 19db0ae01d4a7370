#include "Zelkbase/Permissions/ZelkProtectedFolderCategory.hpp"

#include <array>

namespace zelk {
namespace {

using Category = ZelkProtectedFolderCategory;

constexpr std::array<std::string_view, 8> kRawValues = {
    "desktop",       "documents",      "downloads",     "removableVolume",
    "networkVolume", "libraryAppData", "photosLibrary", "mediaLibrary",
};

constexpr std::array<Category, 8> kAllCases = {
    Category::desktop,       Category::documents,      Category::downloads,     Category::removableVolume,
    Category::networkVolume, Category::libraryAppData, Category::photosLibrary, Category::mediaLibrary,
};

} // namespace

std::string_view ZelkProtectedFolderCategory::rawValue() const {
    return kRawValues[value];
}

std::optional<ZelkProtectedFolderCategory> ZelkProtectedFolderCategory::fromRawValue(std::string_view raw) {
    for (Category category : kAllCases) {
        if (category.rawValue() == raw) {
            return category;
        }
    }
    return std::nullopt;
}

std::span<const ZelkProtectedFolderCategory> ZelkProtectedFolderCategory::allCases() {
    return kAllCases;
}

} // namespace zelk
