#include "ZelkPlatform/Desktop/DesktopInput.hpp"

#include <mutex>
#include <utility>

namespace zelk::platform {
namespace {

std::mutex& inputMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<DesktopInput>& installedInput() {
    static std::shared_ptr<DesktopInput> input;
    return input;
}

template <typename Service> DesktopResult<Service> make(DesktopResult<Service> (DesktopInput::*factory)()) {
    const auto input = desktopInput();
    if (!input) {
        return std::unexpected(DesktopError::unavailable());
    }
    return ((*input).*factory)();
}

} // namespace

void setDesktopInput(std::shared_ptr<DesktopInput> input) {
    std::lock_guard lock(inputMutex());
    installedInput() = std::move(input);
}

std::shared_ptr<DesktopInput> desktopInput() {
    std::lock_guard lock(inputMutex());
    return installedInput();
}

DesktopResult<KeyboardEventSource> makeKeyboardEventSource() {
    return make(&DesktopInput::makeKeyboardEventSource);
}

DesktopResult<KeySynthesizer> makeKeySynthesizer() {
    return make(&DesktopInput::makeKeySynthesizer);
}

DesktopResult<HotkeyBackend> makeHotkeyBackend() {
    return make(&DesktopInput::makeHotkeyBackend);
}

DesktopResult<Pasteboard> makeSystemPasteboard() {
    return make(&DesktopInput::makeSystemPasteboard);
}

DesktopResult<Pasteboard> makePrimarySelection() {
    return make(&DesktopInput::makePrimarySelection);
}

} // namespace zelk::platform
