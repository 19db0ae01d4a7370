#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "Support/CommandOutput.hpp"
#include "Support/TempHome.hpp"
#include "Support/TestPaths.hpp"

namespace {

namespace fs = std::filesystem;

// The command-line program never opens a display, so it must not pay for loading X11 either:
// not when DISPLAY names one, and not for the doctor, which asks for the accessibility trust.
TEST(ZelkoraCliLinkage, LoadsNoX11LibraryAndReportsNoAccessibilityTrust) {
    const zelk::testing::TempHome home;
    const fs::path program = fs::path(ZELK_BINARY_DIR) / "bin/zelkora-cli";
    ASSERT_TRUE(fs::exists(program));
    const std::string run = "DISPLAY=\"${DISPLAY:-:0}\" ";
    const auto loaded = zelk::testing::commandOutput(run + "LD_DEBUG=libs " + program.string() +
                                                     " doctor --json 2>&1 >/dev/null; true");
    ASSERT_TRUE(loaded);
    EXPECT_NE(loaded->find("libc.so"), std::string::npos) << "LD_DEBUG printed nothing: " << *loaded;
    EXPECT_EQ(loaded->find("libX11"), std::string::npos);
    EXPECT_EQ(loaded->find("libXtst"), std::string::npos);

    const auto report = zelk::testing::commandOutput(run + program.string() + " doctor --json; true");
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("\"technicalDetails\":\"axTrusted=false\""), std::string::npos) << *report;
}

} // namespace
