#include "Zelkbase/Vision/ZelkVisionImage.hpp"

#include <limits>
#include <string>
#include <utility>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "Zelkbase/Vision/ZelkVisionError.hpp"

namespace zelk {
namespace {

constexpr const char* kDomain = "ZelkVisionServices";

cv::Mat toRGBA8(const cv::Mat& decoded) {
    cv::Mat eight = decoded;
    if (decoded.depth() == CV_16U) {
        decoded.convertTo(eight, CV_8U, 1.0 / 257.0);
    } else if (decoded.depth() != CV_8U) {
        decoded.convertTo(eight, CV_8U);
    }
    cv::Mat rgba;
    switch (eight.channels()) {
    case 1:
        cv::cvtColor(eight, rgba, cv::COLOR_GRAY2RGBA);
        break;
    case 3:
        cv::cvtColor(eight, rgba, cv::COLOR_BGR2RGBA);
        break;
    case 4:
        cv::cvtColor(eight, rgba, cv::COLOR_BGRA2RGBA);
        break;
    default:
        throw ZelkVisionError(kDomain, ZelkVisionError::imageUnreadable, "unsupported channel count");
    }
    return rgba;
}

} // namespace

ZelkVisionImage::ZelkVisionImage(int width, int height, std::vector<std::uint8_t> rgba)
    : width_(width), height_(height), rgba_(std::move(rgba)) {}

ZelkVisionImage ZelkVisionImage::decode(std::string_view encoded) {
    cv::Mat decoded;
    if (encoded.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw ZelkVisionError(kDomain, ZelkVisionError::imageUnreadable, "the image is too large");
    }
    if (!encoded.empty()) {
        try {
            const cv::Mat bytes(1, static_cast<int>(encoded.size()), CV_8UC1,
                                const_cast<char*>(encoded.data())); // read only
            decoded = cv::imdecode(bytes, cv::IMREAD_UNCHANGED);
        } catch (const cv::Exception& error) {
            throw ZelkVisionError("OpenCV", ZelkVisionError::imageUnreadable, error.msg);
        }
    }
    if (decoded.empty()) {
        throw ZelkVisionError(kDomain, ZelkVisionError::imageUnreadable, "no decoder accepts these bytes");
    }
    const cv::Mat rgba = toRGBA8(decoded);
    const auto* first = rgba.ptr<std::uint8_t>(0);
    return ZelkVisionImage(rgba.cols, rgba.rows, std::vector<std::uint8_t>(first, first + rgba.total() * 4));
}

ZelkVisionImage ZelkVisionImage::load(const std::filesystem::path& path) {
    auto bytes = platform::readFile(path);
    if (!bytes) {
        throw ZelkVisionError(kDomain, ZelkVisionError::imageUnreadable, bytes.error().message);
    }
    try {
        return decode(*bytes);
    } catch (const ZelkVisionError& error) {
        throw ZelkVisionError(error.domain(), error.code(), path.string() + ": " + error.detail());
    }
}

ZelkVisionImage ZelkVisionImage::fromRGBA(int width, int height, std::vector<std::uint8_t> rgba) {
    if (width <= 0 || height <= 0 ||
        rgba.size() / 4 / static_cast<std::size_t>(width) != static_cast<std::size_t>(height) ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        throw ZelkVisionError(kDomain, ZelkVisionError::imageUnreadable,
                              "the pixel buffer does not match its size");
    }
    return ZelkVisionImage(width, height, std::move(rgba));
}

} // namespace zelk
