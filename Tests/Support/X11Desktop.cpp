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
