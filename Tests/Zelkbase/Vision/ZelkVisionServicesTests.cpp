#include <clocale>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "Support/TempHome.hpp"
#include "Zelkbase/Vision/ZelkVisionServices.hpp"

namespace zelk {
namespace {

using Level = ZelkRecognitionLevel;
namespace vision = ZelkVisionServices;

ZelkVisionImage encoded(const cv::Mat& image, const std::string& extension = ".png") {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(cv::imencode(extension, image, bytes));
    return ZelkVisionImage::decode(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Black text in a large plain font in the upper half of a white page.
cv::Mat hello42(bool transparentBackground) {
    cv::Mat page(400, 900, CV_8UC4,
                 transparentBackground ? cv::Scalar(0, 0, 0, 0) : cv::Scalar(255, 255, 255, 255));
    cv::putText(page, "Hello 42", cv::Point(60, 140), cv::FONT_HERSHEY_SIMPLEX, 3.0, cv::Scalar(0, 0, 0, 255),
                6, cv::LINE_AA);
    return page;
}

// Deterministic texture: blurred noise, so phase correlation has something to lock onto.
cv::Mat texture(int width, int height, int seed) {
    cv::Mat noise(height, width, CV_8UC3);
    cv::RNG rng(static_cast<std::uint64_t>(seed));
    rng.fill(noise, cv::RNG::UNIFORM, 0, 256);
    cv::GaussianBlur(noise, noise, cv::Size(5, 5), 1.5);
    return noise;
}

TEST(ZelkOCRResult, FullTextJoinsLinesWithoutATrailingLineFeed) {
    EXPECT_EQ(ZelkOCRResult{}.fullText(), "");
    EXPECT_EQ((ZelkOCRResult{{{"one", {}, 1}}}).fullText(), "one");
    EXPECT_EQ((ZelkOCRResult{{{"one", {}, 1}, {"", {}, 1}, {"three", {}, 0.5f}}}).fullText(), "one\n\nthree");
}

TEST(ZelkVisionServices, RecognitionRetriesOnTheCPUThenAtTheFastLevel) {
    struct Row {
        bool accurate;
        int failures; // attempts that fail before one succeeds
        std::vector<std::pair<Level, bool>> expectedAttempts;
        bool throws;
    };
    const Row rows[] = {
        {true, 0, {{Level::accurate, false}}, false},
        {true, 1, {{Level::accurate, false}, {Level::accurate, true}}, false},
        {true, 2, {{Level::accurate, false}, {Level::accurate, true}, {Level::fast, true}}, false},
        {true, 3, {{Level::accurate, false}, {Level::accurate, true}, {Level::fast, true}}, true},
        {false, 3, {{Level::fast, false}, {Level::fast, true}, {Level::fast, true}}, true},
    };
    for (const Row& row : rows) {
        std::vector<std::pair<Level, bool>> attempts;
        auto attempt = [&](Level level, bool cpuOnly) {
            attempts.emplace_back(level, cpuOnly);
            if (static_cast<int>(attempts.size()) <= row.failures) {
                throw ZelkVisionError("test", ZelkVisionError::recognitionFailed,
                                      "attempt " + std::to_string(attempts.size()));
            }
            return std::vector<ZelkOCRLine>{{"ok", {}, 1}};
        };
        if (row.throws) {
            try {
                vision::recognizeWithFallbacks(attempt, row.accurate);
                ADD_FAILURE() << "expected the third attempt's error";
            } catch (const ZelkVisionError& error) {
                EXPECT_EQ(error.detail(), "attempt 3");
            }
        } else {
            EXPECT_EQ(vision::recognizeWithFallbacks(attempt, row.accurate).fullText(), "ok");
        }
        EXPECT_EQ(attempts, row.expectedAttempts)
            << "accurate " << row.accurate << ", failures " << row.failures;
    }
}

TEST(ZelkVisionServices, ReadsRenderedTextBackWithANormalizedLowerLeftBox) {
    for (const bool transparent : {false, true}) {
        const ZelkOCRResult result = vision::recognizeText(encoded(hello42(transparent)), {"en-US"}, true);
        ASSERT_EQ(result.lines.size(), 1u) << result.fullText();
        EXPECT_EQ(result.fullText(), "Hello 42");
        const ZelkOCRLine& line = result.lines.front();
        EXPECT_GT(line.confidence, 0.5f);
        EXPECT_LE(line.confidence, 1.0f);
        // The text sits in the upper half of the page, so from the lower left its box lies high.
        EXPECT_GT(line.boundingBox.y, 0.5);
        EXPECT_LE(line.boundingBox.y + line.boundingBox.height, 1.0);
        EXPECT_GT(line.boundingBox.x, 0.0);
        EXPECT_LT(line.boundingBox.x + line.boundingBox.width, 1.0);
        EXPECT_GT(line.boundingBox.width, 0.4);
    }
    EXPECT_EQ(vision::recognizeText(encoded(hello42(false)), {}, false).fullText(), "Hello 42");
}

// The GUI runs under the user's locale (Qt calls setlocale), where "0.5" may read as zero.
TEST(ZelkVisionServices, RecognitionDoesNotDependOnTheProcessLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "the de_DE locale is missing";
    std::string text;
    try {
        text = vision::recognizeText(encoded(hello42(false)), {"en"}, true).fullText();
    } catch (const ZelkVisionError& error) {
        text = error.what();
    }
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(text, "Hello 42");
}

TEST(ZelkVisionServices, BlankImageHasNoLines) {
    const ZelkOCRResult result =
        vision::recognizeText(encoded(cv::Mat(200, 300, CV_8UC3, cv::Scalar::all(255))), {}, true);
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.fullText(), "");
}

TEST(ZelkVisionServices, LanguagesWithoutAModelFail) {
    const ZelkVisionImage page = encoded(hello42(false));
    EXPECT_THROW(vision::recognizeText(page, {"../../etc/passwd"}, true), ZelkVisionError);
    EXPECT_THROW(vision::recognizeText(page, {"qqq"}, true), ZelkVisionError);
}

TEST(ZelkVisionServices, FindsTheOffsetOfAShiftedCopy) {
    const cv::Mat big = texture(320, 280, 11);
    const cv::Mat from = big(cv::Rect(30, 30, 240, 200));
    const cv::Mat movedRightAndDown = big(cv::Rect(23, 27, 240, 200)); // content 7 right, 3 down
    const cv::Mat movedLeftAndUp = big(cv::Rect(37, 33, 240, 200));
    const ZelkVector offset = vision::translationalOffset(encoded(from), encoded(movedRightAndDown));
    EXPECT_NEAR(offset.dx, 7.0, 0.5);
    EXPECT_NEAR(offset.dy, -3.0, 0.5); // y points up
    const ZelkVector back = vision::translationalOffset(encoded(from), encoded(movedLeftAndUp));
    EXPECT_NEAR(back.dx, -7.0, 0.5);
    EXPECT_NEAR(back.dy, 3.0, 0.5);
    const ZelkVector same = vision::translationalOffset(encoded(from), encoded(from));
    EXPECT_NEAR(same.dx, 0.0, 0.01);
    EXPECT_NEAR(same.dy, 0.0, 0.01);
}

TEST(ZelkVisionServices, FeaturelessImagesGiveNoOffset) {
    const cv::Mat blank(120, 160, CV_8UC3, cv::Scalar::all(200));
    EXPECT_EQ(vision::translationalOffset(encoded(blank), encoded(blank)), ZelkVector{});
    EXPECT_EQ(vision::translationalOffset(encoded(texture(160, 120, 3)), encoded(blank)), ZelkVector{});
}

TEST(ZelkVisionServices, FeaturePrintsAreCloseForTheSameLookAndFarOtherwise) {
    const cv::Mat shapes = [] {
        cv::Mat page(240, 320, CV_8UC3, cv::Scalar::all(255));
        cv::circle(page, {90, 120}, 60, cv::Scalar(20, 40, 200), cv::FILLED);
        cv::rectangle(page, cv::Rect(180, 40, 110, 160), cv::Scalar(30, 160, 30), cv::FILLED);
        return page;
    }();
    cv::Mat smaller;
    cv::resize(shapes, smaller, {}, 0.5, 0.5, cv::INTER_AREA);
    const ZelkImageFeaturePrint print = vision::featurePrint(encoded(shapes));
    EXPECT_EQ(print.data.size(), 8u);
    EXPECT_EQ(vision::featurePrint(encoded(shapes)), print);
    EXPECT_LE(print.distance(vision::featurePrint(encoded(smaller, ".jpg"))).value(), 6);
    EXPECT_GE(print.distance(vision::featurePrint(encoded(texture(320, 240, 5)))).value(), 16);
    EXPECT_FALSE(print.distance(ZelkImageFeaturePrint{{1, 2}}));
}

TEST(ZelkVisionImage, RejectsWhatNoDecoderReads) {
    const zelk::testing::TempHome home;
    EXPECT_THROW(ZelkVisionImage::decode(""), ZelkVisionError);
    EXPECT_THROW(ZelkVisionImage::decode("not an image at all"), ZelkVisionError);
    EXPECT_THROW(ZelkVisionImage::load(home.path() / "missing.png"), ZelkVisionError);
    EXPECT_THROW(ZelkVisionImage::fromRGBA(2, 2, std::vector<std::uint8_t>(15)), ZelkVisionError);
    EXPECT_THROW(ZelkVisionImage::fromRGBA(0, 0, {}), ZelkVisionError);
    try {
        ZelkVisionImage::decode("garbage");
        ADD_FAILURE() << "garbage decoded";
    } catch (const ZelkVisionError& error) {
        EXPECT_EQ(error.code(), ZelkVisionError::imageUnreadable);
        EXPECT_EQ(error.description(ZelkLanguage::en),
                  "Could not read the image. no decoder accepts these bytes");
    }

    const cv::Mat gray(3, 5, CV_8UC1, cv::Scalar(9));
    const auto path = home.path() / "gray.png";
    ASSERT_TRUE(cv::imwrite(path.string(), gray));
    const ZelkVisionImage image = ZelkVisionImage::load(path);
    EXPECT_EQ(image.width(), 5);
    EXPECT_EQ(image.height(), 3);
    EXPECT_EQ(image.rgba().size(), 60u);
    EXPECT_EQ(std::vector<std::uint8_t>(image.rgba().begin(), image.rgba().begin() + 4),
              (std::vector<std::uint8_t>{9, 9, 9, 255}));
}

} // namespace
} // namespace zelk
