#include "ZelkbaseUI/Design/Emblems/ZelkEmblemSizing.hpp"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "ZelkbaseUI/Design/Emblems/ZelkEmblemArtwork.hpp"

namespace zelk {
namespace {

TEST(ZelkEmblemSizing, RaisesClampsAndRoundsToPixels) {
    struct Case {
        double pointSize;
        double scale;
        double points;
        int pixels;
    };
    const std::vector<Case> cases = {
        {4, 1, 10, 16},  // tiny requests share the 16-pixel entry
        {16, 2, 16, 32}, // ... and these two come to the same 32 pixels
        {32, 1, 32, 32},
        {20, 0.5, 20, 20}, // scale below 1 counts as 1
        {20, 5, 20, 60},   // scale of 3 or more counts as 3
        {20, 2.5, 20, 50},
        {24, 2, 24, 48},
        {10.25, 2, 10.25, 21}, // 20.5 rounds half away from zero
        {10.75, 1, 10.75, 16},
        {64, 1, 64, 64},
        {-5, 2, 10, 20},
        {4096, 1, 4096, 4096},
        {1365.4, 3, 1365.4, 4096}, // 4096.2 rounds down to the largest side
    };
    for (const Case& c : cases) {
        const auto size = ZelkEmblemSizing::size(c.pointSize, c.scale);
        ASSERT_TRUE(size.has_value()) << c.pointSize << " x " << c.scale;
        EXPECT_EQ(size->pointSize, c.points) << c.pointSize << " x " << c.scale;
        EXPECT_EQ(size->pixelSize, c.pixels) << c.pointSize << " x " << c.scale;
    }
}

TEST(ZelkEmblemSizing, NonFiniteOrUnallocatableRequestsGiveNothing) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double pointSize;
        double scale;
    };
    for (const Case& c : std::vector<Case>{{nan, 2},
                                           {inf, 2},
                                           {-inf, 2},
                                           {4097, 1},
                                           {1366, nan},
                                           {1365.5, 3},
                                           {1366, 3},
                                           {1e300, 1},
                                           {std::numeric_limits<double>::max(), 3}}) {
        EXPECT_EQ(ZelkEmblemSizing::size(c.pointSize, c.scale), std::nullopt)
            << c.pointSize << " x " << c.scale;
    }
}

TEST(ZelkEmblemSizing, AScaleThatIsNotFiniteCountsAtItsBound) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double scale;
        int pixels;
    };
    for (const Case& c : std::vector<Case>{{nan, 96}, {-nan, 96}, {inf, 96}, {-inf, 32}}) {
        const auto size = ZelkEmblemSizing::size(32, c.scale);
        ASSERT_TRUE(size.has_value()) << c.scale;
        EXPECT_EQ(size->pixelSize, c.pixels) << c.scale;
        EXPECT_EQ(size->pointSize, 32) << c.scale;
    }
}

TEST(ZelkEmblemSizing, KeysNameIdentityPixelsAndMode) {
    EXPECT_EQ(ZelkEmblemSizing::cacheKey(ZelkAppIdentity::zelkRuso, 32, false), "zelkruso_32_glass");
    EXPECT_EQ(ZelkEmblemSizing::cacheKey(ZelkAppIdentity::zelkRuso, 32, true), "zelkruso_32_tpl");
    EXPECT_EQ(ZelkEmblemSizing::cacheKey(ZelkAppIdentity::zelkVelmora, 16, false), "velmora_16_glass");
}

TEST(ZelkEmblemArtwork, GroupsFollowTheOrdinalRanges) {
    for (const ZelkAppIdentity identity : ZelkAppIdentity::allCases()) {
        const std::size_t n = identity.ordinal();
        const ZelkEmblemGroup expected = n <= 34   ? ZelkEmblemGroup::productivity
                                         : n <= 51 ? ZelkEmblemGroup::media
                                                   : ZelkEmblemGroup::systemAndNetwork;
        EXPECT_EQ(ZelkEmblemArtwork::group(identity), expected) << identity.rawValue();
    }
    EXPECT_EQ(ZelkEmblemArtwork::group(ZelkAppIdentity::zelkEmu), ZelkEmblemGroup::productivity);
    EXPECT_EQ(ZelkEmblemArtwork::group(ZelkAppIdentity::zelkRuso), ZelkEmblemGroup::media);
    EXPECT_EQ(ZelkEmblemArtwork::group(ZelkAppIdentity::zelkAfi), ZelkEmblemGroup::systemAndNetwork);
}

} // namespace
} // namespace zelk
