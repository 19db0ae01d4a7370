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

// The desktop's modal open dialog: files only, several at once, PNG, JPEG, WebP and GIF.
std::shared_ptr<ZelkFeedbackFileChooser> makeDesktopFeedbackFileChooser();

} // namespace zelk::ui
