#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// The step a release takes from its previous version.
struct ZelkVersionBumpKind {
    enum Value { build, patch, minor, major };

    constexpr ZelkVersionBumpKind(Value v) : value(v) {}
    Value value;

    std::string_view rawValue() const;
    static std::optional<ZelkVersionBumpKind> fromRawValue(std::string_view raw);
    static std::span<const ZelkVersionBumpKind> allCases();

    json::Value toJson() const;
    static ZelkVersionBumpKind fromJson(const json::Value& value);

    friend bool operator==(ZelkVersionBumpKind, ZelkVersionBumpKind) = default;
};

} // namespace zelk

template <> struct std::hash<zelk::ZelkVersionBumpKind> {
    std::size_t operator()(zelk::ZelkVersionBumpKind kind) const noexcept {
        return std::hash<int>{}(static_cast<int>(kind.value));
    }
};
