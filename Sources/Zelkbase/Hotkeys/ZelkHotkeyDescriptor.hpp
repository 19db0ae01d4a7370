#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

// A key with its modifiers: the virtual key code of the ANSI layout (49 is the space bar) and
// the modifier mask command 0x100, shift 0x200, option 0x800, control 0x1000.
struct ZelkHotkeyDescriptor {
    static constexpr std::uint32_t cmdShiftFlag = 0x300;
    static constexpr std::uint32_t cmdOptionFlag = 0x900;

    std::uint32_t keyCode = 0;
    std::uint32_t carbonModifiers = 0;

    // {"keyCode": n, "carbonModifiers": n}; decoding is strict and throws json::DecodeError.
    json::Value toJson() const;
    static ZelkHotkeyDescriptor fromJson(const json::Value& value);

    friend bool operator==(const ZelkHotkeyDescriptor&, const ZelkHotkeyDescriptor&) = default;
};

} // namespace zelk

template <> struct std::hash<zelk::ZelkHotkeyDescriptor> {
    std::size_t operator()(const zelk::ZelkHotkeyDescriptor& descriptor) const noexcept;
};
