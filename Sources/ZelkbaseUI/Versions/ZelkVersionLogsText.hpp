#pragma once

#include <array>
#include <string>
#include <string_view>

#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "Zelkbase/Logging/ZelkLogLevel.hpp"
#include "Zelkbase/Versions/ZelkAppVersion.hpp"
#include "Zelkbase/Versions/ZelkReleaseLogRecord.hpp"

namespace zelk {

// Every text the version-and-logs window shows, in one interface language.
struct ZelkVersionLogsTexts {
    std::string headerTitle; // "<app> · Version & Logs"
    std::string versionCardTitle;
    std::string versionCardDescription;
    std::string versionChipTitle;
    std::string buildChipTitle;
    std::string releaseCardTitle;
    std::string noReleases;
    std::string logCardTitle;
    std::array<std::string, 4> filterOptions; // debug, info, warn, error
    std::string refreshTooltip;
    std::string copy;
    std::string copied;
    std::string folder;
    std::string clear;
    std::string noEntries;
    std::string clearFailed;
};

// The window's text rules, kept apart from the view so that they are tested without a display.
namespace ZelkVersionLogsText {

ZelkVersionLogsTexts texts(std::string_view appName, ZelkLanguage language);

// The time of day of a log timestamp: the up to 8 characters after the first capital T, or the
// first 8 characters when there is no T.
std::string logTime(std::string_view timestamp);

// "v1.4.2" and "#57" for the version card's chips.
std::string versionChipValue(const ZelkAppVersion& version);
std::string buildChipValue(const ZelkAppVersion& version);

// "Build 1234567 · minor/Added" under a release's version.
std::string releaseBuildLine(const ZelkReleaseLogRecord& record);

// The badge button's tooltip: "Version 1.4.2 (57) — Click to view Release History & Logs".
std::string badgeTooltip(const ZelkAppVersion& version, ZelkLanguage language);

} // namespace ZelkVersionLogsText

} // namespace zelk
