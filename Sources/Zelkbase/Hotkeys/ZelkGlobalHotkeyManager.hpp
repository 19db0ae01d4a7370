#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "ZelkPlatform/Desktop/DesktopInput.hpp"
#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"
#include "Zelkbase/Hotkeys/ZelkHotkeyDescriptor.hpp"

namespace zelk {

// System-wide hot keys. Each registration gets an identifier (1, 2, 3, … never reused by one
// manager) and an action that runs on the main executor when its key is pressed. Main thread.
class ZelkGlobalHotkeyManager final {
  public:
    // 'ZELK': marks this manager's registrations, so presses of other keys pass on.
    static constexpr std::uint32_t signature = 0x5A454C4B;
    static constexpr int noErr = 0;
    static constexpr int eventNotHandledErr = -9874;

    // With the platform's own backend. Where there is none (no display, or a program without
    // desktop services) the manager still works, refusing every key with backendError()'s text.
    ZelkGlobalHotkeyManager();
    explicit ZelkGlobalHotkeyManager(std::shared_ptr<platform::HotkeyBackend> backend);
    // Frees every key still registered: nothing stays grabbed for a released manager.
    ~ZelkGlobalHotkeyManager();
    ZelkGlobalHotkeyManager(const ZelkGlobalHotkeyManager&) = delete;
    ZelkGlobalHotkeyManager& operator=(const ZelkGlobalHotkeyManager&) = delete;

    // The new identifier, or nullopt when the key could not be had (lastRefusal() says why).
    // A refused registration still uses up its identifier.
    std::optional<std::uint32_t> registerHotkey(const ZelkHotkeyDescriptor& descriptor,
                                                std::function<void()> action);
    void unregister(std::uint32_t id);
    void unregisterAll();

    // Why the latest refused registration was refused, naming the chord.
    const std::optional<platform::HotkeyRefusal>& lastRefusal() const;
    // The backend the keys are grabbed through (for holding the keyboard after a press); null
    // where there is none.
    platform::HotkeyBackend* backend() const { return backend_.get(); }

    // Why there are no hot keys at all: the backend could not be opened, or its display
    // connection broke since. nullopt while keys can be had.
    std::optional<platform::DesktopError> backendError() const;

  private:
    class State;

    explicit ZelkGlobalHotkeyManager(platform::DesktopResult<platform::HotkeyBackend> backend);

    std::optional<platform::DesktopError> openError_;

    std::shared_ptr<State> state_;
    // Declared last: its thread stops before the state it reports to goes.
    std::shared_ptr<platform::HotkeyBackend> backend_;
};

} // namespace zelk
