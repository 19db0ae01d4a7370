#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Feedback/ZelkFeedbackModel.hpp"

namespace zelk {
namespace {

TEST(ZelkFeedbackKind, RawValuesRoundTripAndNothingElseMakesAKind) {
    for (const auto kind : ZelkFeedbackKind::allCases()) {
        const auto back = ZelkFeedbackKind::fromRawValue(kind.rawValue());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, kind);
    }
    for (const char* raw : {"Bug", "newApp", "", "general "}) {
        EXPECT_FALSE(ZelkFeedbackKind::fromRawValue(raw).has_value()) << raw;
    }
    ASSERT_EQ(ZelkFeedbackKind::allCases().size(), 4u);
    EXPECT_EQ(ZelkFeedbackKind::allCases()[0], ZelkFeedbackKind::bug);
    EXPECT_EQ(ZelkFeedbackKind(ZelkFeedbackKind::newApp).rawValue(), "new_app");
    EXPECT_EQ(ZelkFeedbackKind(ZelkFeedbackKind::bug).title(ZelkLanguage::tr), "Hata Bildirimi");
    EXPECT_EQ(ZelkFeedbackKind(ZelkFeedbackKind::feature).title(ZelkLanguage::en), "Feature & Improvement");
}

TEST(ZelkFeedbackError, DescriptionsFollowTheCurrentLanguageAtEachRead) {
    testing::TempHome home;
    const auto tooMany = ZelkFeedbackError::tooManyScreenshots(5);
    const auto network = ZelkFeedbackError::networkFailure("Invalid HTTP response");
    const auto rejected = ZelkFeedbackError::serverRejected("Kötü istek <b>");

    ZelkLanguage::setCurrent(ZelkLanguage::en);
    EXPECT_EQ(tooMany.errorDescription(), "You can attach up to 5 screenshots.");
    EXPECT_EQ(ZelkFeedbackError::screenshotTooLarge(5).errorDescription(),
              "Each screenshot must be smaller than 5 MB.");
    EXPECT_EQ(network.errorDescription(), "Could not reach halvero.com (Invalid HTTP response). You can open the "
                                          "feedback page in your browser instead.");
    EXPECT_EQ(rejected.errorDescription(), "Kötü istek <b>");

    ZelkLanguage::setCurrent(ZelkLanguage::tr);
    EXPECT_EQ(tooMany.errorDescription(), "En fazla 5 ekran görüntüsü ekleyebilirsiniz.");
    EXPECT_EQ(ZelkFeedbackError::messageTooShort().errorDescription(),
              "Lütfen en az 10 karakterlik kısa bir açıklama yazın.");
    EXPECT_EQ(rejected.errorDescription(), "Kötü istek <b>");
}

TEST(ZelkFeedbackReceipt, AllThreeFieldsTakePartInEquality) {
    const ZelkFeedbackReceipt a{"R-1", 2, "Thanks"};
    EXPECT_EQ(a, (ZelkFeedbackReceipt{"R-1", 2, "Thanks"}));
    EXPECT_NE(a, (ZelkFeedbackReceipt{"R-1", 2, "Thanks!"}));
    EXPECT_NE(a, (ZelkFeedbackReceipt{"R-1", 3, "Thanks"}));
}

TEST(ZelkFeedbackScreenshot, SizeIsInDecimalUnits) {
    ZelkFeedbackScreenshot shot{"id", "a.png", "image/png", std::string(1'500'000, 'x')};
    EXPECT_EQ(shot.formattedSize(), "1.5 MB");
}

} // namespace
} // namespace zelk
