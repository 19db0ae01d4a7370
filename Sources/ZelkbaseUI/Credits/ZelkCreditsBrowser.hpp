#pragma once

#include <functional>
#include <string>

namespace zelk::ui {

// Where the credits views hand a checked address to the desktop's browser. Tests replace the
// opener to see what would open; the default is the desktop's URL handler.
using ZelkCreditsURLOpener = std::function<void(const std::string& url)>;
void setZelkCreditsURLOpener(ZelkCreditsURLOpener opener);

// Opens `url` when it is a server address the views may open (https); false otherwise.
bool zelkCreditsOpenServerURL(const std::string& url);

} // namespace zelk::ui
