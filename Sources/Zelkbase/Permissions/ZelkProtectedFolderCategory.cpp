#include "Zelkbase/Permissions/ZelkProtectedFolderCategory.hpp"

#include <array>

#include "ZelkPlatform/Base/EnumTable.hpp"

namespace zelk {
namespace {

using Category = ZelkProtectedFolderCategory;

constexpr std::array<std::string_view, 8> kRawValues = {
    "desktop",       "documents",      "downloads",     "removableVolume",
    "networkVolume", "libraryAppData", "photosLibrary", "mediaLibrary",
};

constexpr auto kTable = platform::EnumTable<Category, 8>(kRawValues);

} // namespace

std::string_view ZelkProtectedFolderCategory::rawValue() const {
    return kTable.rawValue(*this);
}

std::optional<ZelkProtectedFolderCategory> ZelkProtectedFolderCategory::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const ZelkProtectedFolderCategory> ZelkProtectedFolderCategory::allCases() {
    return kTable.allCases();
}

} // namespace zelk
