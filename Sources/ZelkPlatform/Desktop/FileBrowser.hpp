#pragma once

#include <filesystem>

namespace zelk::platform {

// Opens a file-browser window with `file` selected, through the session bus's
// org.freedesktop.FileManager1; false when no file manager took the request.
bool showInFileBrowser(const std::filesystem::path& file);

// Opens a folder with the desktop's opener (xdg-open), without waiting for it; false when the
// opener cannot be started.
bool openFolderWithDesktop(const std::filesystem::path& folder);

} // namespace zelk::platform
