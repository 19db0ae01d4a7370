#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelkora {

struct LaunchDoctorSeverity {
    enum Value { pass, warning, fail };

    constexpr LaunchDoctorSeverity(Value v) : value(v) {}

    std::string_view rawValue() const;
    static std::optional<LaunchDoctorSeverity> fromRawValue(std::string_view raw);
    static std::span<const LaunchDoctorSeverity> allCases();

    // "PASS", "WARN" or "FAIL", as the text report prints it.
    std::string_view label() const;

    friend bool operator==(LaunchDoctorSeverity, LaunchDoctorSeverity) = default;

    Value value;
};

// One inspection of the launcher pipeline.
struct LaunchDoctorCheck {
    std::string id;
    std::string title;
    LaunchDoctorSeverity status = LaunchDoctorSeverity::pass;
    std::string detail;
    std::optional<std::string> remediation;
    // Facts for diagnosis, each "name=value".
    std::optional<std::string> technicalDetails;

    // The optional keys are left out when absent.
    zelk::json::Value toJson() const;
    static LaunchDoctorCheck fromJson(const zelk::json::Value& value);

    friend bool operator==(const LaunchDoctorCheck&, const LaunchDoctorCheck&) = default;
};

struct LaunchDoctorReport {
    LaunchDoctorSeverity overallStatus = LaunchDoctorSeverity::pass;
    std::int64_t healthScore = 0;
    std::string summary;
    std::int64_t indexedAppCount = 0;
    std::int64_t suiteAppCount = 0;
    std::int64_t snippetCount = 0;
    std::vector<LaunchDoctorCheck> checks;
    zelk::Date checkedAt{};

    std::int64_t passedCount() const;
    std::int64_t warningCount() const;
    std::int64_t failedCount() const;

    zelk::json::Value toJson() const;
    static LaunchDoctorReport fromJson(const zelk::json::Value& value);

    friend bool operator==(const LaunchDoctorReport&, const LaunchDoctorReport&) = default;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::LaunchDoctorSeverity> {
    std::size_t operator()(zelkora::LaunchDoctorSeverity severity) const noexcept {
        return std::hash<std::string_view>{}(severity.rawValue());
    }
};
