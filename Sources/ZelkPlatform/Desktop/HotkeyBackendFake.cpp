#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"

#include <algorithm>
#include <utility>

namespace zelk::platform {

void HotkeyBackendFake::setPressHandler(PressHandler handler) {
    handler_ = std::move(handler);
}

std::expected<void, HotkeyRefusal> HotkeyBackendFake::grab(HotkeyChord chord, HotkeyTag tag) {
    ++grabCalls;
    if (std::find(taken.begin(), taken.end(), chord) != taken.end()) {
        return std::unexpected(
            HotkeyRefusal{chord, chord.description() + " is already taken by another client"});
    }
    grabbed[tag] = chord;
    return {};
}

void HotkeyBackendFake::release(HotkeyTag tag) {
    ++releaseCalls;
    grabbed.erase(tag);
}

void HotkeyBackendFake::press(HotkeyTag tag) {
    if (handler_) {
        handler_(tag);
    }
}

} // namespace zelk::platform
