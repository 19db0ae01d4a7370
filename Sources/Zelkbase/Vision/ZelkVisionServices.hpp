#pragma once

#include <functional>
#include <string>
#include <vector>

#include "Zelkbase/Vision/ZelkImageFeaturePrint.hpp"
#include "Zelkbase/Vision/ZelkOCRResult.hpp"
#include "Zelkbase/Vision/ZelkVisionError.hpp"
#include "Zelkbase/Vision/ZelkVisionImage.hpp"

namespace zelk {

enum class ZelkRecognitionLevel { accurate, fast };

// A translation in pixels, x to the right and y upward (the vision services' lower-left origin).
struct ZelkVector {
    double dx = 0;
    double dy = 0;

    friend bool operator==(const ZelkVector&, const ZelkVector&) = default;
};

// Text recognition (Tesseract), feature prints and image registration (OpenCV). Stateless and
// synchronous: every call builds its own engine and blocks until it is done, on any thread.
namespace ZelkVisionServices {

// Languages are identifiers such as "en-US", "tr" or "zh-Hant", or Tesseract's own model names
// ("eng", "chi_sim"); an empty list reads English. The models come from TESSDATA_PREFIX, else
// Tesseract's default folder. Throws the last attempt's ZelkVisionError when every attempt failed.
ZelkOCRResult recognizeText(const ZelkVisionImage& image, const std::vector<std::string>& languages,
                            bool accurate);

// One recognition attempt. Tesseract always runs on the CPU, so `cpuOnly` changes nothing here.
using ZelkRecognitionAttempt =
    std::function<std::vector<ZelkOCRLine>(ZelkRecognitionLevel level, bool cpuOnly)>;

// The retry ladder of recognizeText: the requested level, the same on the CPU only, then the fast
// level on the CPU only; the first two failures are dropped, the third is thrown.
ZelkOCRResult recognizeWithFallbacks(const ZelkRecognitionAttempt& attempt, bool accurate);

// Throws ZelkVisionError (featurePrintUnavailable) when no print comes out.
ZelkImageFeaturePrint featurePrint(const ZelkVisionImage& image);

// How far the content of `to` lies moved against `from`; (0, 0) when the images hold nothing to
// line up (no texture). Images of different sizes are compared over their top-left corners.
ZelkVector translationalOffset(const ZelkVisionImage& from, const ZelkVisionImage& to);

} // namespace ZelkVisionServices
} // namespace zelk
