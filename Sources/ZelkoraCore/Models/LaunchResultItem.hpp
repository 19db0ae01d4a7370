#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ZelkoraCore/Models/LaunchCategory.hpp"
#include "ZelkoraCore/Models/LaunchResultAction.hpp"

namespace zelkora {

// One palette row; lists tell rows apart by `id`.
struct LaunchResultItem {
    std::string id;
    LaunchCategory category = LaunchCategory::application;
    std::string title;
    std::string subtitle;
    std::optional<std::string> badge;
    std::string symbolName;
    std::optional<std::string> appPath;
    double score = 0;
    LaunchResultAction action;

    friend bool operator==(const LaunchResultItem&, const LaunchResultItem&) = default;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::LaunchResultItem> {
    std::size_t operator()(const zelkora::LaunchResultItem& item) const noexcept;
};
