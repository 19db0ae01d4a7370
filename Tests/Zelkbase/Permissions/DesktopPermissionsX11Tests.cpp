#include <cstdlib>

#include <gtest/gtest.h>

#include "Support/TempHome.hpp"
#include "Zelkbase/Permissions/ZelkPermissionCenter.hpp"

namespace zelk {
namespace {

namespace center = ZelkPermissionCenter;

// Xvfb offers RECORD and XTEST, so the session lets us watch and synthesize keys.
TEST(DesktopPermissionsX11, AccessibilityFollowsTheDisplaysInputExtensions) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "run under scripts/with-services";
    EXPECT_TRUE(center::isAccessibilityGranted(false));
    EXPECT_TRUE(center::isAccessibilityGranted(true));
    EXPECT_TRUE(center::isScreenRecordingGranted());
}

TEST(DesktopPermissionsX11, NoDisplayGrantsNothing) {
    const zelk::testing::ScopedEnv display("DISPLAY", ":9999");
    EXPECT_FALSE(center::isAccessibilityGranted(false));
    EXPECT_FALSE(center::isScreenRecordingGranted());
    const zelk::testing::ScopedEnv unset("DISPLAY", std::nullopt);
    EXPECT_FALSE(center::isAccessibilityGranted(false));
}

} // namespace
} // namespace zelk
