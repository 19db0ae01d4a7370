#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// One step of an app's release history, with per-language summary and details.
struct ZelkReleaseLogRecord {
    std::string timestamp;
    std::string app;
    std::string fromVersion = "0.0.0";
    std::string toVersion = "1.0.0";
    std::int64_t fromBuild = 0;
    std::int64_t toBuild = 100;
    std::string bumpKind = "patch";
    std::string section = "Changed";
    std::string summary;
    std::vector<std::string> details;
    std::map<std::string, std::string> summaryI18n;
    std::map<std::string, std::vector<std::string>> detailsI18n;
    std::string gitCommit;

    // timestamp-app-toVersion-toBuild
    std::string id() const;
    // The date part of the timestamp (its first 10 characters).
    std::string shortDate() const;

    // The language's text, then its fallback parent's, then English, then `summary`.
    std::string localizedSummary(ZelkLanguage language) const;
    std::vector<std::string> localizedDetails(ZelkLanguage language) const;

    // Missing or null keys take the defaults; a present value of the wrong type fails the record.
    static ZelkReleaseLogRecord fromJson(const json::Value& value);
    json::Value toJson() const;

    friend bool operator==(const ZelkReleaseLogRecord&, const ZelkReleaseLogRecord&) = default;
};

} // namespace zelk
