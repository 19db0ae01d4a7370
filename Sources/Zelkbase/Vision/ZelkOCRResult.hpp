#pragma once

#include <string>
#include <vector>

#include "Zelkbase/Vision/ZelkOCRLine.hpp"

namespace zelk {

// The lines of one recognition, in the order the recognizer returned them.
struct ZelkOCRResult {
    std::vector<ZelkOCRLine> lines;

    // Every line's text joined with a line feed, none at the end.
    std::string fullText() const;

    friend bool operator==(const ZelkOCRResult&, const ZelkOCRResult&) = default;
};

} // namespace zelk
