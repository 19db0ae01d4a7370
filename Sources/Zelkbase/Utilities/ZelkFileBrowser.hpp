#pragma once

#include <filesystem>
#include <functional>

namespace zelk {

// Shows files and folders in the desktop's file browser.
namespace ZelkFileBrowser {

// How a request reaches the desktop; tests replace it to watch what would be shown.
struct Handler {
    // Opens a browser window with the file selected.
    std::function<void(const std::filesystem::path& file)> revealFile;
    // Opens the folder itself.
    std::function<void(const std::filesystem::path& folder)> openFolder;
};

// The desktop: org.freedesktop.FileManager1 on the session bus, else xdg-open on the folder.
Handler desktopHandler();

// The handler in use (the desktop's unless replaced); replacing it returns the previous one.
Handler setHandler(Handler handler);
void revealFile(const std::filesystem::path& file);
void openFolder(const std::filesystem::path& folder);

} // namespace ZelkFileBrowser

} // namespace zelk
