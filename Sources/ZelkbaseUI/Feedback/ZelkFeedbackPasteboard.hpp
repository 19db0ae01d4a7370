#pragma once

#include <memory>

#include "ZelkPlatform/Desktop/Pasteboard.hpp"

namespace zelk::ui::ZelkFeedbackDesktop {

// The desktop's clipboard as the installed desktop services read it, opened on first use and kept
// for the process; nullptr where the program has none. Thread-safe.
std::shared_ptr<platform::Pasteboard> systemPasteboard();

} // namespace zelk::ui::ZelkFeedbackDesktop
