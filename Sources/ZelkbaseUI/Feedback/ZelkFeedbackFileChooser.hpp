#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace zelk::ui {

// Asks the user for image files. Behind an interface so tests can answer for the user.
class ZelkFeedbackFileChooser {
  public:
    virtual ~ZelkFeedbackFileChooser() = default;
    // The chosen files in the chooser's order; nothing when the user cancelled.
    virtual std::optional<std::vector<std::filesystem::path>> chooseImages() = 0;
};

// The open dialog of Qt Quick, modal to the app: files only, several at once, PNG, JPEG, WebP
// and GIF. Works in any Qt Quick host; it needs no widgets.
std::shared_ptr<ZelkFeedbackFileChooser> makeDesktopFeedbackFileChooser();

} // namespace zelk::ui
