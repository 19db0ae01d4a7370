#pragma once

#include <string>

#include "Zelkbase/Utilities/ZelkScreenRect.hpp"

namespace zelk {

// One recognized line. The box is normalized to the image (0 to 1 on each axis) with the origin
// at the image's lower-left corner.
struct ZelkOCRLine {
    std::string text;
    ZelkRect boundingBox;
    float confidence = 0; // 0 to 1

    friend bool operator==(const ZelkOCRLine&, const ZelkOCRLine&) = default;
};

} // namespace zelk
