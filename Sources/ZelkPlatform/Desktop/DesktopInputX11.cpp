#include "ZelkPlatform/Desktop/DesktopInputX11.hpp"

namespace zelk::platform::x11 {
namespace {

class X11DesktopInput final : public DesktopInput {
  public:
    DesktopResult<KeyboardEventSource> makeKeyboardEventSource() override { return newKeyboardEventSource(); }
    DesktopResult<KeySynthesizer> makeKeySynthesizer() override { return newKeySynthesizer(); }
    DesktopResult<HotkeyBackend> makeHotkeyBackend() override { return newHotkeyBackend(); }
    DesktopResult<Pasteboard> makeSystemPasteboard() override { return newPasteboard(); }
    DesktopResult<Pasteboard> makePrimarySelection() override { return newPrimarySelection(); }
    std::expected<DisplayFeatures, DesktopError> probeDisplay() override { return x11::probeDisplay(); }
};

} // namespace

std::shared_ptr<DesktopInput> desktopInput() {
    return std::make_shared<X11DesktopInput>();
}

} // namespace zelk::platform::x11
