#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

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

// Whether a client of its own can take the whole keyboard: false while another client holds it.
bool keyboardIsFree();

// A selection owner that never answers: a client of its own takes the named selections (for
// example CLIPBOARD and PRIMARY) and then reads nothing, so every request to it waits until the
// asker gives up. Let go (the connection closed) when destroyed.
class DeafSelectionOwner {
  public:
    explicit DeafSelectionOwner(std::initializer_list<const char*> selections);
    ~DeafSelectionOwner();
    DeafSelectionOwner(const DeafSelectionOwner&) = delete;
    DeafSelectionOwner& operator=(const DeafSelectionOwner&) = delete;

    // Whether it holds every selection it was given.
    bool ownsAll() const { return ownsAll_; }
    // Takes them again (after someone else took one).
    bool retake();

  private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
    std::vector<std::string> selections_;
    bool ownsAll_ = false;
};

} // namespace zelk::testing
