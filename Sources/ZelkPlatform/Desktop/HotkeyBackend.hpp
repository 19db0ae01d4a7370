#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Desktop/DesktopError.hpp"
namespace zelk::platform {

// A key with its modifiers, in the launcher's own vocabulary: the virtual key code of the ANSI
// keyboard layout (49 is the space bar) and the modifier mask command 0x100, shift 0x200,
// option 0x800, control 0x1000.
struct HotkeyChord {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;

    static constexpr std::uint32_t command = 0x100;
    static constexpr std::uint32_t shift = 0x200;
    static constexpr std::uint32_t option = 0x800;
    static constexpr std::uint32_t control = 0x1000;

    // "Ctrl+Alt+space" style, for messages.
    std::string description() const;

    friend bool operator==(const HotkeyChord&, const HotkeyChord&) = default;
};

// The key's name (an X keysym name such as "space", "a", "F5", "Left") for a virtual key code;
// nullopt for codes no key of the layout has.
std::optional<std::string_view> hotkeyKeyName(std::uint32_t keyCode);

// What a registration carries so that presses can be routed back to their owner.
struct HotkeyTag {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;

    friend auto operator<=>(const HotkeyTag&, const HotkeyTag&) = default;
};

// A key pressed while the keyboard was held for the application (see holdKeyboardOnPress).
struct HeldKey {
    std::string keyName;         // the X keysym's name: "c", "Return", "BackSpace", "odiaeresis"
    std::string text;            // UTF-8 the key types with its modifiers; empty for none
    std::uint32_t modifiers = 0; // HotkeyChord's mask

    friend bool operator==(const HeldKey&, const HeldKey&) = default;
};

struct HotkeyRefusal {
    HotkeyChord chord;
    std::string reason; // names the chord and the cause
};

// System-wide hot keys that fire while other applications have the focus.
class HotkeyBackend {
  public:
    using PressHandler = std::function<void(HotkeyTag)>;

    virtual ~HotkeyBackend() = default;

    // The one handler every press of a grabbed chord reaches, called on the backend's own
    // thread, or on releaseHeldKeyboard()'s for a press that came while the keyboard was held
    // (it must return quickly and not call back into the backend).
    virtual void setPressHandler(PressHandler handler) = 0;
    // Takes the chord for this client. A chord another client holds is refused, and then
    // nothing of it stays grabbed.
    virtual std::expected<void, HotkeyRefusal> grab(HotkeyChord chord, HotkeyTag tag) = 0;
    // Frees a chord taken with `tag`; unknown tags are ignored.
    virtual void release(HotkeyTag tag) = 0;
    // Set once the service stopped working for good because its display connection broke:
    // every later call then fails cleanly. nullopt while it works (and always for fakes).
    virtual std::optional<DesktopError> failure() const { return std::nullopt; }

    // From a press of `chord` on (a grabbed one), the whole keyboard is the application's: the
    // keys typed next are kept here instead of reaching the window that had the focus, until
    // releaseHeldKeyboard(). A press while the keyboard is held holds nothing more. nullopt: no
    // press holds the keyboard. Every hold must be ended by releaseHeldKeyboard().
    virtual void holdKeyboardOnPress(std::optional<HotkeyChord> chord) = 0;
    // Gives the keyboard back and hands over the keys pressed while it was held, in order
    // (modifier keys alone are not kept). Nothing when it is not held. Any thread.
    virtual std::vector<HeldKey> releaseHeldKeyboard() = 0;
    virtual bool isHoldingKeyboard() const = 0;
};

// Records grabs; refuses chords listed in `taken`; press() plays a key press.
class HotkeyBackendFake final : public HotkeyBackend {
  public:
    void setPressHandler(PressHandler handler) override;
    std::expected<void, HotkeyRefusal> grab(HotkeyChord chord, HotkeyTag tag) override;
    void release(HotkeyTag tag) override;

    void holdKeyboardOnPress(std::optional<HotkeyChord> chord) override;
    std::vector<HeldKey> releaseHeldKeyboard() override;
    bool isHoldingKeyboard() const override { return holding; }

    // Delivers a press as the system would, for any tag (also one never grabbed); a press of the
    // hold chord holds the keyboard.
    void press(HotkeyTag tag);
    // A key typed on the keyboard: kept while it is held, otherwise it went elsewhere.
    void type(HeldKey key);

    std::vector<HotkeyChord> taken;
    std::map<HotkeyTag, HotkeyChord> grabbed;
    int releaseCalls = 0;
    int grabCalls = 0;
    std::optional<HotkeyChord> holdChord;
    bool holding = false;
    std::vector<HeldKey> heldKeys;
    int holdReleases = 0; // releases that ended a hold

  private:
    PressHandler handler_;
};

} // namespace zelk::platform
