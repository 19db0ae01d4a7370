#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "ZelkPlatform/Desktop/DesktopInput.hpp"

// Compiled into every X11 test program, which thereby opens the desktop services the way the app
// does at start: the X11 ones are installed before the first test runs.
namespace zelk::testing {

// The service a factory opened; nullptr, and a failure naming the cause, when it could not.
template <typename Service> std::unique_ptr<Service> opened(platform::DesktopResult<Service> result) {
    if (!result) {
        ADD_FAILURE() << result.error().description();
        return nullptr;
    }
    return std::move(*result);
}

// Whether a client of its own can take a passive grab of the key (a keysym) with exactly these
// modifiers; it lets the grab go at once. False while another client holds it.
bool anotherClientCanGrab(unsigned int modifiers, unsigned long keysym);

} // namespace zelk::testing
