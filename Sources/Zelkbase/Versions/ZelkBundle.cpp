#include "Zelkbase/Versions/ZelkBundle.hpp"

#include <string>

#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Formats/PropertyList.hpp"

namespace zelk {

ZelkBundle::ZelkBundle(std::filesystem::path infoPlistPath, std::filesystem::path resourcesDirectory)
    : infoPlistPath_(std::move(infoPlistPath)), resourcesDirectory_(std::move(resourcesDirectory)) {}

ZelkBundle ZelkBundle::main() {
    return ZelkBundle(platform::infoPlistPath(), platform::resourcesDirectory());
}

ZelkBundle ZelkBundle::at(const std::filesystem::path& bundlePath) {
    return ZelkBundle(bundlePath / "Contents" / "Info.plist", bundlePath / "Contents" / "Resources");
}

std::optional<json::Value> ZelkBundle::infoDictionary() const {
    auto info = platform::readPropertyList(infoPlistPath_);
    if (!info || !info->is_object()) {
        return std::nullopt;
    }
    return info;
}

std::optional<std::filesystem::path> ZelkBundle::urlForResource(std::string_view name,
                                                                std::string_view extension) const {
    std::string file(name);
    if (!extension.empty()) {
        file += ".";
        file += extension;
    }
    const auto path = resourcesDirectory_ / file;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    return path;
}

} // namespace zelk
