#include "ZelkbaseUI/Feedback/ZelkFeedbackPasteboard.hpp"

// Apart from the Qt sources: the desktop services' headers use names Qt takes as keywords.
#include "ZelkPlatform/Desktop/DesktopInput.hpp"

namespace zelk::ui::ZelkFeedbackDesktop {

std::shared_ptr<platform::Pasteboard> systemPasteboard() {
    static const std::shared_ptr<platform::Pasteboard> pasteboard = [] {
        auto made = platform::makeSystemPasteboard();
        return made ? std::shared_ptr<platform::Pasteboard>(std::move(*made)) : nullptr;
    }();
    return pasteboard;
}

} // namespace zelk::ui::ZelkFeedbackDesktop
