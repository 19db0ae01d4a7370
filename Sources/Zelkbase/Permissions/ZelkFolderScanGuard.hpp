#pragma once

#include <optional>
#include <string_view>

#include "Zelkbase/Permissions/ZelkProtectedFolderCategory.hpp"

// The folder functions of ZelkPermissionCenter: pure path logic that lets a folder walker stay
// clear of places whose opening would raise a privacy prompt. They open no file.
namespace zelk::ZelkPermissionCenter {

// The kind of protected place `path` lies in, or nullopt.
std::optional<ZelkProtectedFolderCategory> classifyProtectedFolder(std::string_view path,
                                                                   std::string_view homeDirectory);

// True when a walker that started at `explicitRootPath` should not enter `path`. The chosen root
// and every folder leading to it are always entered, and nothing is skipped with full disk access.
bool shouldSkipSubdirectoryToAvoidTCCPrompts(std::string_view path, std::string_view explicitRootPath,
                                             bool hasFullDiskAccess, std::string_view homeDirectory);

} // namespace zelk::ZelkPermissionCenter
