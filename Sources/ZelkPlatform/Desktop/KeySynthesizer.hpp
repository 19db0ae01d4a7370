#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ZelkPlatform/Desktop/DesktopError.hpp"
namespace zelk::platform {

// Sends key presses as if typed, each press and release carrying a marker that a
// KeyboardEventSource reports back, so a watcher can tell its own keys from the user's.
class KeySynthesizer {
  public:
    virtual ~KeySynthesizer() = default;

    // False when no keys can be sent at all (no display, no XTEST).
    virtual bool isAvailable() = 0;
    // One press and release of BackSpace. False when it could not be sent.
    virtual bool tapDeleteBackward(std::uint32_t marker) = 0;
    // The focused application's paste chord: Ctrl+V, or Ctrl+Shift+V in terminal emulators.
    virtual bool tapPasteChord(std::uint32_t marker) = 0;
    // Set once the service stopped working for good because its display connection broke:
    // every later call then fails cleanly. nullopt while it works (and always for fakes).
    virtual std::optional<DesktopError> failure() const { return std::nullopt; }
};

// Records what would have been sent.
class KeySynthesizerFake final : public KeySynthesizer {
  public:
    enum class Key { deleteBackward, pasteChord };
    struct Sent {
        Key key;
        std::uint32_t marker;
    };

    bool isAvailable() override;
    bool tapDeleteBackward(std::uint32_t marker) override;
    bool tapPasteChord(std::uint32_t marker) override;

    bool available = true;
    std::vector<Sent> sent;
    // Runs after each recorded key, so a test can play the watcher that sees it.
    std::function<void(const Sent&)> onSent;
};

} // namespace zelk::platform
