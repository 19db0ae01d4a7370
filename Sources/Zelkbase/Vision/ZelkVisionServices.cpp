#include "Zelkbase/Vision/ZelkVisionServices.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string_view>
#include <utility>

#include <opencv2/core.hpp>
#include <opencv2/img_hash.hpp>
#include <opencv2/imgproc.hpp>
#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include "ZelkPlatform/Text/AsciiText.hpp"

namespace zelk {
namespace {

constexpr const char* kDomain = "ZelkVisionServices";

// ISO 639-1 codes (and the two Chinese scripts) to the names of Tesseract's models.
constexpr std::array<std::pair<std::string_view, std::string_view>, 42> kModelNames = {{
    {"ar", "ara"},          {"bg", "bul"},          {"ca", "cat"}, {"cs", "ces"}, {"da", "dan"},
    {"de", "deu"},          {"el", "ell"},          {"en", "eng"}, {"es", "spa"}, {"et", "est"},
    {"fa", "fas"},          {"fi", "fin"},          {"fr", "fra"}, {"he", "heb"}, {"hi", "hin"},
    {"hr", "hrv"},          {"hu", "hun"},          {"id", "ind"}, {"it", "ita"}, {"ja", "jpn"},
    {"ko", "kor"},          {"lt", "lit"},          {"lv", "lav"}, {"ms", "msa"}, {"nb", "nor"},
    {"nl", "nld"},          {"no", "nor"},          {"pl", "pol"}, {"pt", "por"}, {"ro", "ron"},
    {"ru", "rus"},          {"sk", "slk"},          {"sl", "slv"}, {"sr", "srp"}, {"sv", "swe"},
    {"th", "tha"},          {"tr", "tur"},          {"uk", "ukr"}, {"vi", "vie"}, {"zh", "chi_sim"},
    {"zh-hans", "chi_sim"}, {"zh-hant", "chi_tra"},
}};

// A model name becomes part of a file path inside the model folder, so only plain names pass.
bool isPlainModelName(std::string_view name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::string modelName(std::string_view identifier) {
    std::string lowered = ascii::lowercased(identifier);
    std::replace(lowered.begin(), lowered.end(), '_', '-');
    const bool traditional = lowered.starts_with("zh-") &&
                             (lowered.find("hant") != std::string::npos || lowered.ends_with("-tw") ||
                              lowered.ends_with("-hk") || lowered.ends_with("-mo"));
    for (std::string_view key :
         {std::string_view(lowered), std::string_view(lowered).substr(0, lowered.find('-'))}) {
        for (const auto& [code, model] : kModelNames) {
            if (code == key) {
                return std::string(traditional ? "chi_tra" : model);
            }
        }
    }
    const std::string own = ascii::lowercased(identifier);
    if (!isPlainModelName(own)) {
        throw ZelkVisionError(kDomain, ZelkVisionError::recognitionFailed,
                              "unsupported recognition language \"" + std::string(identifier) + "\"");
    }
    return own;
}

std::string tesseractLanguages(const std::vector<std::string>& languages) {
    std::vector<std::string> models;
    for (const std::string& identifier : languages) {
        std::string model = modelName(identifier);
        if (std::find(models.begin(), models.end(), model) == models.end()) {
            models.push_back(std::move(model));
        }
    }
    if (models.empty()) {
        return "eng";
    }
    std::string joined = models.front();
    for (std::size_t i = 1; i < models.size(); ++i) {
        joined += "+" + models[i];
    }
    return joined;
}

cv::Mat rgbaView(const ZelkVisionImage& image) {
    return cv::Mat(image.height(), image.width(), CV_8UC4, const_cast<std::uint8_t*>(image.rgba().data()));
}

// Transparent parts read as white paper, so dark text on a clear background stays readable.
cv::Mat grayOnWhite(const ZelkVisionImage& image) {
    const cv::Mat rgba = rgbaView(image);
    cv::Mat gray(rgba.rows, rgba.cols, CV_8UC1);
    for (int y = 0; y < rgba.rows; ++y) {
        const auto* in = rgba.ptr<cv::Vec4b>(y);
        auto* out = gray.ptr<std::uint8_t>(y);
        for (int x = 0; x < rgba.cols; ++x) {
            const double luma = 0.299 * in[x][0] + 0.587 * in[x][1] + 0.114 * in[x][2];
            const double alpha = in[x][3] / 255.0;
            out[x] = cv::saturate_cast<std::uint8_t>(luma * alpha + 255.0 * (1.0 - alpha));
        }
    }
    return gray;
}

std::string trimmedLine(const char* text) {
    std::string line = text != nullptr ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ' || line.back() == '\r')) {
        line.pop_back();
    }
    return line;
}

// Tesseract's boxes are pixels from the top-left corner; ours are fractions from the lower left.
ZelkRect normalizedBox(int left, int top, int right, int bottom, int width, int height) {
    const double w = width;
    const double h = height;
    return {left / w, (h - bottom) / h, (right - left) / w, (bottom - top) / h};
}

std::vector<ZelkOCRLine> collectLines(tesseract::TessBaseAPI& api, int width, int height) {
    std::vector<ZelkOCRLine> lines;
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (!it || it->Empty(tesseract::RIL_TEXTLINE)) {
        return lines;
    }
    do {
        const std::unique_ptr<char[]> raw(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
        std::string text = trimmedLine(raw.get());
        int left = 0, top = 0, right = 0, bottom = 0;
        if (text.empty() || !it->BoundingBox(tesseract::RIL_TEXTLINE, &left, &top, &right, &bottom)) {
            continue; // a line without a candidate is left out
        }
        const float confidence = std::clamp(it->Confidence(tesseract::RIL_TEXTLINE) / 100.0f, 0.0f, 1.0f);
        lines.push_back(
            {std::move(text), normalizedBox(left, top, right, bottom, width, height), confidence});
    } while (it->Next(tesseract::RIL_TEXTLINE));
    return lines;
}

// The installed models are LSTM-only; where a model also carries the older engine, the accurate
// level lets Tesseract combine both.
std::vector<ZelkOCRLine> performRecognition(const ZelkVisionImage& image, const std::string& languages,
                                            ZelkRecognitionLevel level) {
    tesseract::TessBaseAPI api;
    const auto mode =
        level == ZelkRecognitionLevel::accurate ? tesseract::OEM_DEFAULT : tesseract::OEM_LSTM_ONLY;
    if (api.Init(nullptr, languages.c_str(), mode) != 0) {
        throw ZelkVisionError("Tesseract", ZelkVisionError::recognitionFailed,
                              "cannot load the recognition model \"" + languages +
                                  "\" (from TESSDATA_PREFIX or Tesseract's model folder)");
    }
    api.SetVariable("debug_file", "/dev/null");
    api.SetPageSegMode(tesseract::PSM_AUTO);
    const cv::Mat gray = grayOnWhite(image);
    api.SetImage(gray.data, gray.cols, gray.rows, 1, static_cast<int>(gray.step));
    api.SetSourceResolution(300);
    if (api.Recognize(nullptr) != 0) {
        throw ZelkVisionError("Tesseract", ZelkVisionError::recognitionFailed,
                              "the recognizer gave up on the image");
    }
    auto lines = collectLines(api, gray.cols, gray.rows);
    api.End();
    return lines;
}

bool isFeatureless(const cv::Mat& doubles) {
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(doubles, mean, deviation);
    return deviation[0] < 1e-6;
}

cv::Mat grayDoubles(const ZelkVisionImage& image, cv::Size size) {
    cv::Mat gray;
    cv::cvtColor(rgbaView(image), gray, cv::COLOR_RGBA2GRAY);
    cv::Mat padded;
    cv::copyMakeBorder(gray, padded, 0, size.height - gray.rows, 0, size.width - gray.cols,
                       cv::BORDER_CONSTANT, cv::Scalar(0));
    cv::Mat doubles;
    padded.convertTo(doubles, CV_64F);
    return doubles;
}

} // namespace

namespace ZelkVisionServices {

ZelkOCRResult recognizeWithFallbacks(const ZelkRecognitionAttempt& attempt, bool accurate) {
    const auto level = accurate ? ZelkRecognitionLevel::accurate : ZelkRecognitionLevel::fast;
    try {
        return {attempt(level, false)};
    } catch (const ZelkVisionError&) {
    }
    try {
        return {attempt(level, true)};
    } catch (const ZelkVisionError&) {
    }
    return {attempt(ZelkRecognitionLevel::fast, true)};
}

ZelkOCRResult recognizeText(const ZelkVisionImage& image, const std::vector<std::string>& languages,
                            bool accurate) {
    const std::string models = tesseractLanguages(languages);
    return recognizeWithFallbacks(
        [&](ZelkRecognitionLevel level, bool) { return performRecognition(image, models, level); }, accurate);
}

ZelkImageFeaturePrint featurePrint(const ZelkVisionImage& image) {
    cv::Mat hash;
    try {
        cv::Mat bgr;
        cv::cvtColor(rgbaView(image), bgr, cv::COLOR_RGBA2BGR);
        cv::img_hash::PHash::create()->compute(bgr, hash);
    } catch (const cv::Exception& error) {
        throw ZelkVisionError("OpenCV", ZelkVisionError::featurePrintUnavailable, error.msg);
    }
    if (hash.empty()) {
        throw ZelkVisionError(kDomain, ZelkVisionError::featurePrintUnavailable);
    }
    const auto* first = hash.ptr<std::uint8_t>(0);
    return {std::vector<std::uint8_t>(first, first + hash.total() * hash.elemSize())};
}

ZelkVector translationalOffset(const ZelkVisionImage& from, const ZelkVisionImage& to) {
    const cv::Size size(std::max(from.width(), to.width()), std::max(from.height(), to.height()));
    cv::Point2d shift;
    try {
        const cv::Mat a = grayDoubles(from, size);
        const cv::Mat b = grayDoubles(to, size);
        // Featureless images line up anywhere: that is no alignment, not a failure.
        if (isFeatureless(a) || isFeatureless(b)) {
            return {};
        }
        shift = cv::phaseCorrelate(a, b);
    } catch (const cv::Exception& error) {
        throw ZelkVisionError("OpenCV", ZelkVisionError::registrationFailed, error.msg);
    }
    if (!std::isfinite(shift.x) || !std::isfinite(shift.y)) {
        return {};
    }
    return {shift.x, -shift.y};
}

} // namespace ZelkVisionServices
} // namespace zelk
