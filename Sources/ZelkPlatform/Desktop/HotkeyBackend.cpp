#include "ZelkPlatform/Desktop/HotkeyBackend.hpp"

#include <array>
#include <utility>

#include <fmt/format.h>

namespace zelk::platform {
namespace {

// Virtual key codes of the ANSI layout and the keys they stand for.
constexpr std::array<std::pair<std::uint32_t, std::string_view>, 96> kKeys{{
    {0, "a"},
    {1, "s"},
    {2, "d"},
    {3, "f"},
    {4, "h"},
    {5, "g"},
    {6, "z"},
    {7, "x"},
    {8, "c"},
    {9, "v"},
    {11, "b"},
    {12, "q"},
    {13, "w"},
    {14, "e"},
    {15, "r"},
    {16, "y"},
    {17, "t"},
    {18, "1"},
    {19, "2"},
    {20, "3"},
    {21, "4"},
    {22, "6"},
    {23, "5"},
    {24, "equal"},
    {25, "9"},
    {26, "7"},
    {27, "minus"},
    {28, "8"},
    {29, "0"},
    {30, "bracketright"},
    {31, "o"},
    {32, "u"},
    {33, "bracketleft"},
    {34, "i"},
    {35, "p"},
    {36, "Return"},
    {37, "l"},
    {38, "j"},
    {39, "apostrophe"},
    {40, "k"},
    {41, "semicolon"},
    {42, "backslash"},
    {43, "comma"},
    {44, "slash"},
    {45, "n"},
    {46, "m"},
    {47, "period"},
    {48, "Tab"},
    {49, "space"},
    {50, "grave"},
    {51, "BackSpace"},
    {53, "Escape"},
    {65, "KP_Decimal"},
    {67, "KP_Multiply"},
    {69, "KP_Add"},
    {71, "Clear"},
    {75, "KP_Divide"},
    {76, "KP_Enter"},
    {78, "KP_Subtract"},
    {81, "KP_Equal"},
    {82, "KP_0"},
    {83, "KP_1"},
    {84, "KP_2"},
    {85, "KP_3"},
    {86, "KP_4"},
    {87, "KP_5"},
    {88, "KP_6"},
    {89, "KP_7"},
    {91, "KP_8"},
    {92, "KP_9"},
    {96, "F5"},
    {97, "F6"},
    {98, "F7"},
    {99, "F3"},
    {100, "F8"},
    {101, "F9"},
    {103, "F11"},
    {105, "F13"},
    {106, "F16"},
    {107, "F14"},
    {109, "F10"},
    {111, "F12"},
    {113, "F15"},
    {114, "Help"},
    {115, "Home"},
    {116, "Prior"},
    {117, "Delete"},
    {118, "F4"},
    {119, "End"},
    {120, "F2"},
    {121, "Next"},
    {122, "F1"},
    {123, "Left"},
    {124, "Right"},
    {125, "Down"},
    {126, "Up"},
}};

} // namespace

std::optional<std::string_view> hotkeyKeyName(std::uint32_t keyCode) {
    for (const auto& [code, name] : kKeys) {
        if (code == keyCode) {
            return name;
        }
    }
    return std::nullopt;
}

std::string HotkeyChord::description() const {
    std::string text;
    if (modifiers & control) {
        text += "Ctrl+";
    }
    if (modifiers & option) {
        text += "Alt+";
    }
    if (modifiers & shift) {
        text += "Shift+";
    }
    if (modifiers & command) {
        text += "Super+";
    }
    const auto name = hotkeyKeyName(keyCode);
    text += name ? std::string(*name) : fmt::format("key {}", keyCode);
    return text;
}

} // namespace zelk::platform
