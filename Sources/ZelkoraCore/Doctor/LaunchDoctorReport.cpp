#include "ZelkoraCore/Doctor/LaunchDoctorReport.hpp"

#include <algorithm>
#include <array>

#include "ZelkPlatform/Base/EnumTable.hpp"

namespace zelkora {
namespace {

namespace json = zelk::json;

constexpr auto kTable = zelk::platform::EnumTable<LaunchDoctorSeverity, 3>({"pass", "warning", "fail"});

LaunchDoctorSeverity requireSeverity(const json::Value& object, std::string_view key) {
    const std::string raw = json::requireString(object, key);
    const auto severity = LaunchDoctorSeverity::fromRawValue(raw);
    if (!severity) {
        throw json::DecodeError("unknown value \"" + raw + "\" for key \"" + std::string(key) + "\"");
    }
    return *severity;
}

std::int64_t countOf(const std::vector<LaunchDoctorCheck>& checks, LaunchDoctorSeverity severity) {
    return std::count_if(checks.begin(), checks.end(),
                         [&](const auto& check) { return check.status == severity; });
}

} // namespace

std::string_view LaunchDoctorSeverity::rawValue() const {
    return kTable.rawValue(*this);
}

std::optional<LaunchDoctorSeverity> LaunchDoctorSeverity::fromRawValue(std::string_view raw) {
    return kTable.fromRawValue(raw);
}

std::span<const LaunchDoctorSeverity> LaunchDoctorSeverity::allCases() {
    return kTable.allCases();
}

std::string_view LaunchDoctorSeverity::label() const {
    switch (value) {
    case pass:
        return "PASS";
    case warning:
        return "WARN";
    case fail:
        return "FAIL";
    }
    return "FAIL";
}

json::Value LaunchDoctorCheck::toJson() const {
    json::Value object = json::Value::object();
    object["id"] = id;
    object["title"] = title;
    object["status"] = std::string(status.rawValue());
    object["detail"] = detail;
    if (remediation) {
        object["remediation"] = *remediation;
    }
    if (technicalDetails) {
        object["technicalDetails"] = *technicalDetails;
    }
    return object;
}

LaunchDoctorCheck LaunchDoctorCheck::fromJson(const json::Value& value) {
    return {json::requireString(value, "id"),           json::requireString(value, "title"),
            requireSeverity(value, "status"),           json::requireString(value, "detail"),
            json::optionalString(value, "remediation"), json::optionalString(value, "technicalDetails")};
}

std::int64_t LaunchDoctorReport::passedCount() const {
    return countOf(checks, LaunchDoctorSeverity::pass);
}
std::int64_t LaunchDoctorReport::warningCount() const {
    return countOf(checks, LaunchDoctorSeverity::warning);
}
std::int64_t LaunchDoctorReport::failedCount() const {
    return countOf(checks, LaunchDoctorSeverity::fail);
}

json::Value LaunchDoctorReport::toJson() const {
    json::Value object = json::Value::object();
    object["overallStatus"] = std::string(overallStatus.rawValue());
    object["healthScore"] = healthScore;
    object["summary"] = summary;
    object["indexedAppCount"] = indexedAppCount;
    object["suiteAppCount"] = suiteAppCount;
    object["snippetCount"] = snippetCount;
    json::Value list = json::Value::array();
    for (const auto& check : checks) {
        list.push_back(check.toJson());
    }
    object["checks"] = std::move(list);
    object["checkedAt"] = json::encodeDate(checkedAt);
    return object;
}

LaunchDoctorReport LaunchDoctorReport::fromJson(const json::Value& value) {
    LaunchDoctorReport report;
    report.overallStatus = requireSeverity(value, "overallStatus");
    report.healthScore = json::requireInt64(value, "healthScore");
    report.summary = json::requireString(value, "summary");
    report.indexedAppCount = json::requireInt64(value, "indexedAppCount");
    report.suiteAppCount = json::requireInt64(value, "suiteAppCount");
    report.snippetCount = json::requireInt64(value, "snippetCount");
    for (const auto& check : json::requireArray(value, "checks")) {
        report.checks.push_back(LaunchDoctorCheck::fromJson(check));
    }
    report.checkedAt = json::requireDate(value, "checkedAt");
    return report;
}

} // namespace zelkora
