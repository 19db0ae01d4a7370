#include "Zelkbase/Versions/ZelkVersionBumpKind.hpp"

#include <array>
#include <string>

namespace zelk {
namespace {

constexpr std::array<ZelkVersionBumpKind, 4> kAllCases = {
    ZelkVersionBumpKind::build, ZelkVersionBumpKind::patch, ZelkVersionBumpKind::minor, ZelkVersionBumpKind::major};
constexpr std::array<std::string_view, 4> kRawValues = {"build", "patch", "minor", "major"};

} // namespace

std::string_view ZelkVersionBumpKind::rawValue() const { return kRawValues[static_cast<std::size_t>(value)]; }

std::optional<ZelkVersionBumpKind> ZelkVersionBumpKind::fromRawValue(std::string_view raw) {
    for (ZelkVersionBumpKind kind : kAllCases) {
        if (kind.rawValue() == raw) {
            return kind;
        }
    }
    return std::nullopt;
}

std::span<const ZelkVersionBumpKind> ZelkVersionBumpKind::allCases() { return kAllCases; }

json::Value ZelkVersionBumpKind::toJson() const { return json::Value(std::string(rawValue())); }

ZelkVersionBumpKind ZelkVersionBumpKind::fromJson(const json::Value& value) {
    const std::string raw = json::asString(value, "bump kind");
    if (auto kind = fromRawValue(raw)) {
        return *kind;
    }
    throw json::DecodeError("unknown bump kind \"" + raw + "\"");
}

} // namespace zelk
