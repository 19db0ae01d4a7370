#include "Zelkbase/Utilities/ZelkFileBrowser.hpp"

#include <mutex>

#include "ZelkPlatform/Desktop/FileBrowser.hpp"

namespace zelk {
namespace {

std::mutex& handlerLock() {
    static std::mutex lock;
    return lock;
}

ZelkFileBrowser::Handler& currentHandler() {
    static ZelkFileBrowser::Handler handler = ZelkFileBrowser::desktopHandler();
    return handler;
}

} // namespace

ZelkFileBrowser::Handler ZelkFileBrowser::desktopHandler() {
    return Handler{
        [](const std::filesystem::path& file) {
            // Revealing is a convenience without an error path: the folder is the fallback.
            if (!platform::showInFileBrowser(file)) {
                platform::openFolderWithDesktop(file.parent_path());
            }
        },
        [](const std::filesystem::path& folder) { platform::openFolderWithDesktop(folder); },
    };
}

ZelkFileBrowser::Handler ZelkFileBrowser::setHandler(Handler handler) {
    std::lock_guard guard(handlerLock());
    std::swap(currentHandler(), handler);
    return handler;
}

void ZelkFileBrowser::revealFile(const std::filesystem::path& file) {
    Handler handler;
    {
        std::lock_guard guard(handlerLock());
        handler = currentHandler();
    }
    if (handler.revealFile) {
        handler.revealFile(file);
    }
}

void ZelkFileBrowser::openFolder(const std::filesystem::path& folder) {
    Handler handler;
    {
        std::lock_guard guard(handlerLock());
        handler = currentHandler();
    }
    if (handler.openFolder) {
        handler.openFolder(folder);
    }
}

} // namespace zelk
