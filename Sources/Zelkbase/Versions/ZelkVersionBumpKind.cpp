#include "Zelkbase/Versions/ZelkVersionBumpKind.hpp"

#include <array>
#include <string>

#include "ZelkPlatform/Base/EnumTable.hpp"

namespace zelk {
namespace {

constexpr auto kTable = platform::EnumTable<ZelkVersionBumpKind, 4>({"build", "patch", "minor", "major"});

} // namespace

std::string_view ZelkVersionBumpKind::rawValue() const {
    return kTable.rawValue(*this);
}

std::optional<ZelkVersionBumpKind> ZelkVersionBumpKind::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const ZelkVersionBumpKind> ZelkVersionBumpKind::allCases() {
    return kTable.allCases();
}

json::Value ZelkVersionBumpKind::toJson() const {
    return kTable.toJson(*this);
}

ZelkVersionBumpKind ZelkVersionBumpKind::fromJson(const json::Value& value) {
    return kTable.fromJson(value, "bump kind");
}

} // namespace zelk
