#pragma once

#include <functional>
#include <optional>

#include <QString>

#include "Zelkbase/Feedback/ZelkFeedbackModel.hpp"

namespace zelk::ui {

// The desktop side of the feedback service: the URL opener (xdg-open through QDesktopServices)
// and the clipboard image. Tests replace the opener to see what would have been opened.
namespace ZelkFeedbackDesktop {

using UrlOpener = std::function<void(const QString& url)>;
// Installs an opener for the process; an empty one restores the desktop's.
void setUrlOpener(UrlOpener opener);
void openUrl(const QString& url);

// The clipboard's image as PNG bytes with a fresh identifier, "image/png" and
// "clipboard-<unix seconds>.png"; PNG data on the clipboard is taken unchanged, any other image
// the clipboard holds is encoded as PNG. Nothing when the clipboard holds no image, or its owner
// did not answer within the clipboard reader's limit. It waits on the owner: call it off the
// main thread.
std::optional<ZelkFeedbackScreenshot> readScreenshotFromClipboard();

} // namespace ZelkFeedbackDesktop
} // namespace zelk::ui
