#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// Where a program keeps its information dictionary and its resources. An installed app bundle
// keeps them in Contents/; the running program keeps both in share/zelkora beside its bin/ folder.
class ZelkBundle {
public:
    ZelkBundle(std::filesystem::path infoPlistPath, std::filesystem::path resourcesDirectory);

    // The running program.
    static ZelkBundle main();
    // An app bundle on disk (its Contents/Info.plist and Contents/Resources).
    static ZelkBundle at(const std::filesystem::path& bundlePath);

    const std::filesystem::path& infoPlistPath() const { return infoPlistPath_; }
    const std::filesystem::path& resourcesDirectory() const { return resourcesDirectory_; }

    // The information dictionary, read afresh on every call; nullopt when missing or damaged.
    std::optional<json::Value> infoDictionary() const;
    // The resource named `name` with the extension `extension` (without the dot), when it exists
    // as a regular file.
    std::optional<std::filesystem::path> urlForResource(std::string_view name, std::string_view extension) const;

private:
    std::filesystem::path infoPlistPath_;
    std::filesystem::path resourcesDirectory_;
};

} // namespace zelk
