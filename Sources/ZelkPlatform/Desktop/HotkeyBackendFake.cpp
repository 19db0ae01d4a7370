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

void HotkeyBackendFake::holdKeyboardOnPress(std::optional<HotkeyChord> chord) {
    holdChord = chord;
}

std::vector<HeldKey> HotkeyBackendFake::releaseHeldKeyboard() {
    if (!holding) {
        return {};
    }
    holding = false;
    ++holdReleases;
    return std::exchange(heldKeys, {});
}

void HotkeyBackendFake::type(HeldKey key) {
    if (holding) {
        heldKeys.push_back(std::move(key));
    }
}

void HotkeyBackendFake::press(HotkeyTag tag) {
    const auto it = grabbed.find(tag);
    if (!holding && holdChord && it != grabbed.end() && it->second == *holdChord) {
        holding = true;
        heldKeys.clear();
    }
    if (handler_) {
        handler_(tag);
    }
}

} // namespace zelk::platform
