#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace zelkora {

// The studio window's four pages, in page order; the raw value is the case name.
struct LaunchStudioTab {
    enum Value { suiteHub, expander, commandsAndSearch, settings };

    constexpr LaunchStudioTab(Value v) : value(v) {}

    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // Exact and case-sensitive: "SuiteHub" is no page.
    static std::optional<LaunchStudioTab> fromRawValue(std::string_view raw);
    static const std::array<LaunchStudioTab, 4>& allCases();

    friend bool operator==(LaunchStudioTab, LaunchStudioTab) = default;

    Value value;
};

} // namespace zelkora
