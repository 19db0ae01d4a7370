#pragma once

#include <optional>
#include <string>

#include "Zelkbase/Versions/ZelkBundle.hpp"
#include "Zelkbase/Versions/ZelkSemVer.hpp"

namespace zelk {

// An app's marketing version and build number as its bundle information states them.
struct ZelkAppVersion {
    std::string shortVersion;
    std::string buildNumber;

    // "v1.4.2"
    std::string tag() const;
    // "v1.4.2 (57)"
    std::string detailedDisplay() const;
    std::optional<ZelkSemVer> semVer() const;

    // Reads CFBundleShortVersionString and CFBundleVersion afresh; a missing, non-text or blank
    // value takes its fallback, each field on its own.
    static ZelkAppVersion current(const ZelkBundle& bundle, const std::string& fallbackVersion,
                                  const std::string& fallbackBuild);

    friend bool operator==(const ZelkAppVersion&, const ZelkAppVersion&) = default;
};

} // namespace zelk
