#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace zelkora::testing {

// A tiny X client with one text field, standing in for the application the user types into.
// Printable keys append, BackSpace deletes, and the paste chord inserts the CLIPBOARD's
// UTF8_STRING (keys typed while it is on its way wait for it). A terminal-like field pastes on Ctrl+Shift+V
// and types "^V" for Ctrl+V; any other field pastes on Ctrl+V and types "<C-S-v>" for Ctrl+Shift+V, so a
// wrong chord shows.
class TestTextField {
  public:
    using Clock = std::chrono::steady_clock;

    TestTextField(const std::string& wmName, const std::string& wmClass, bool terminal);
    ~TestTextField();
    TestTextField(const TestTextField&) = delete;
    TestTextField& operator=(const TestTextField&) = delete;

    // False when the window could not be created, mapped and focused.
    bool ready() const;
    std::string text() const;
    void clear();
    int pasteCount() const;
    // The field's X window, which has the focus once it is ready.
    std::uint64_t windowID() const;
    // When the last printable key before the latest paste arrived, and when that paste landed.
    Clock::time_point lastKeyBeforePaste() const;
    Clock::time_point lastPasteAt() const;

    class Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

} // namespace zelkora::testing
