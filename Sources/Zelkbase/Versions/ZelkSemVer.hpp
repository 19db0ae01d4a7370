#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Zelkbase/Versions/ZelkVersionBumpKind.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// A MAJOR.MINOR.PATCH version and the family's release policy: no downgrades, single steps only.
struct ZelkSemVer {
    std::int64_t major = 0;
    std::int64_t minor = 0;
    std::int64_t patch = 0;

    ZelkSemVer() = default;
    // Negative components become 0.
    ZelkSemVer(std::int64_t major, std::int64_t minor, std::int64_t patch);

    // Accepts surrounding white space and one leading "v" or "V"; nothing else.
    static std::optional<ZelkSemVer> parsing(std::string_view text);
    // As parsing, but throws ZelkSemVerError (invalidFormat) with the input as passed.
    static ZelkSemVer parse(std::string_view text);

    // The next version for the kind; a component already at its largest value stays there.
    ZelkSemVer bumped(ZelkVersionBumpKind kind) const;
    // Throws ZelkSemVerError: a downgrade first, then a multi-step jump, then a kind mismatch.
    static void validateTransition(const ZelkSemVer& from, const ZelkSemVer& to, ZelkVersionBumpKind kind);

    std::string description() const;

    json::Value toJson() const;
    static ZelkSemVer fromJson(const json::Value& value);

    friend bool operator==(const ZelkSemVer&, const ZelkSemVer&) = default;
    friend std::strong_ordering operator<=>(const ZelkSemVer&, const ZelkSemVer&) = default;
};

} // namespace zelk

template <> struct std::hash<zelk::ZelkSemVer> {
    std::size_t operator()(const zelk::ZelkSemVer& v) const noexcept {
        std::size_t seed = std::hash<std::int64_t>{}(v.major);
        seed ^= std::hash<std::int64_t>{}(v.minor) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        seed ^= std::hash<std::int64_t>{}(v.patch) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
        return seed;
    }
};
