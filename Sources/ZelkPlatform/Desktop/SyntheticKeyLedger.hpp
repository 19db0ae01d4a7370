#pragma once

#include <cstdint>
#include <optional>

// The X server reports the keys we send through XTEST like any other key, without room for a
// marker. The synthesizer notes each press it sends here, and the watcher claims the note when
// that press comes back, so the press can be reported with its marker.
namespace zelk::platform::x11::SyntheticKeyLedger {

void expect(std::uint8_t keycode, std::uint32_t marker);

// The marker of the oldest unclaimed press of `keycode`, which is then consumed. Notes older
// than a second are dropped: a press that never came back must not swallow a later real one.
std::optional<std::uint32_t> claim(std::uint8_t keycode);

} // namespace zelk::platform::x11::SyntheticKeyLedger
