#include "Support/X11Desktop.hpp"

#include "ZelkPlatform/Desktop/DesktopInputX11.hpp"

namespace zelk::testing {
namespace {

class X11DesktopEnvironment final : public ::testing::Environment {
  public:
    void SetUp() override { platform::setDesktopInput(platform::x11::desktopInput()); }
    void TearDown() override { platform::setDesktopInput(nullptr); }
};

// gtest owns the environment.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new X11DesktopEnvironment);

} // namespace
} // namespace zelk::testing

// LeakSanitizer's hook for suppressions built into the program. libXtst frees a recording's
// state only when the server ends the recording; a server that was killed never does, so
// the tests that kill one would report those bytes as ours.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
    return "leak:XRecordEnableContextAsync\n";
}
