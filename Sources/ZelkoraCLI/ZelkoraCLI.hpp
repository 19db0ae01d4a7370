#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"
#include "ZelkoraCore/Doctor/LaunchDoctorReport.hpp"

namespace zelkora {

// The headless front end: one command per run, as text or as one line of JSON.
namespace ZelkoraCLI {

// What "doctor --json" writes: the report without the moment it was assembled.
struct Payload {
    bool ok = false; // false only when the overall status is fail
    LaunchDoctorSeverity overallStatus = LaunchDoctorSeverity::pass;
    std::int64_t healthScore = 0;
    std::int64_t indexedAppCount = 0;
    std::int64_t suiteAppCount = 0;
    std::int64_t snippetCount = 0;
    std::string summary;
    std::vector<LaunchDoctorCheck> checks;

    static Payload from(const LaunchDoctorReport& report);
    // Texts that are not valid UTF-8 (paths in the checks) are repaired.
    zelk::json::Value toJson() const;

    friend bool operator==(const Payload&, const Payload&) = default;
};

// Runs the command line `arguments` (without the program name) and returns the exit code. Text
// goes to `out`, error messages in text mode to `err`.
int main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

// The version and build from the "Info.plist" in the data folder of `executable`
// (../share/zelkora from its own folder; "1.4.0" and "111" when it is missing or holds no text
// there).
std::pair<std::string, std::string> resolveBundleVersion(const std::filesystem::path& executable);
// The same for the running program.
std::pair<std::string, std::string> resolveBundleVersion();

} // namespace ZelkoraCLI

} // namespace zelkora
