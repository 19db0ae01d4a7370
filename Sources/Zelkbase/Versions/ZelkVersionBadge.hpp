#pragma once

#include <string>

#include "Zelkbase/Versions/ZelkAppVersion.hpp"

namespace zelk {

// What a version badge shows; the drawing lives with the interface views.
struct ZelkVersionBadge {
    ZelkAppVersion version;
    bool showBuild = false;

    // The tag, or the detailed display with the build when showBuild is set.
    std::string text() const { return showBuild ? version.detailedDisplay() : version.tag(); }

    friend bool operator==(const ZelkVersionBadge&, const ZelkVersionBadge&) = default;
};

} // namespace zelk
