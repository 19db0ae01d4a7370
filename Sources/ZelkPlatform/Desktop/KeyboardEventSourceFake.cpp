#include "ZelkPlatform/Desktop/KeyboardEventSource.hpp"

#include <utility>

#include <unicode/utf8.h>

namespace zelk::platform {

bool KeyboardEventSourceFake::start(Handler handler) {
    if (refuseStart) {
        return false;
    }
    ++startCount;
    handler_ = std::move(handler);
    running_ = true;
    return true;
}

void KeyboardEventSourceFake::stop() {
    running_ = false;
    handler_ = nullptr;
}

bool KeyboardEventSourceFake::isRunning() const {
    return running_;
}

bool KeyboardEventSourceFake::isSecureInputEnabled() const {
    return secureInput;
}

void KeyboardEventSourceFake::deliver(const CapturedKeyboardEvent& event) {
    if (running_ && handler_) {
        handler_(event);
    }
}

void KeyboardEventSourceFake::type(const std::string& text) {
    // One event per code point, as a keyboard delivers them.
    std::int32_t offset = 0;
    const auto length = static_cast<std::int32_t>(text.size());
    while (offset < length) {
        const std::int32_t start = offset;
        UChar32 scalar = 0;
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), offset, length, scalar);
        CapturedKeyboardEvent event;
        event.type = CapturedKeyboardEvent::Type::keyDown;
        event.text = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(offset - start));
        event.focusWindow = focusWindow;
        deliver(event);
    }
}

void KeyboardEventSourceFake::press(KeyboardKey key, std::uint32_t modifiers) {
    CapturedKeyboardEvent event;
    event.type = CapturedKeyboardEvent::Type::keyDown;
    event.key = key;
    event.modifiers = modifiers;
    event.focusWindow = focusWindow;
    deliver(event);
}

} // namespace zelk::platform
