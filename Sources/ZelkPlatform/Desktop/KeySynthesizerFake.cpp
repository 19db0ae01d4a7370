#include "ZelkPlatform/Desktop/KeySynthesizer.hpp"

namespace zelk::platform {

bool KeySynthesizerFake::isAvailable() {
    return available;
}

bool KeySynthesizerFake::tapDeleteBackward(std::uint32_t marker) {
    if (!available) {
        return false;
    }
    sent.push_back({Key::deleteBackward, marker});
    if (onSent) {
        onSent(sent.back());
    }
    return true;
}

bool KeySynthesizerFake::tapPasteChord(std::uint32_t marker) {
    if (!available) {
        return false;
    }
    sent.push_back({Key::pasteChord, marker});
    if (onSent) {
        onSent(sent.back());
    }
    return true;
}

} // namespace zelk::platform
