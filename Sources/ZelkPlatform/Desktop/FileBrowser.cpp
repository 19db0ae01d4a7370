#include "ZelkPlatform/Desktop/FileBrowser.hpp"

#include <chrono>
#include <string>
#include <vector>

#include "ZelkPlatform/Bus/SessionBusConnection.hpp"
#include "ZelkPlatform/Crypto/Crypto.hpp"
#include "ZelkPlatform/Process/DetachedLaunch.hpp"

namespace zelk::platform {
namespace {

// A file manager that hangs must not hold up the caller for long.
constexpr std::chrono::microseconds kCallTimeout = std::chrono::seconds(2);

bool isPlainInUri(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
           c == '-' || c == '_' || c == '.' || c == '~';
}

std::string fileUri(const std::filesystem::path& path) {
    return "file://" + crypto::percentEncoded(path.string(), isPlainInUri);
}

} // namespace

bool showInFileBrowser(const std::filesystem::path& file) {
    auto bus = SessionBusConnection::open();
    return bus && bus->call({.destination = "org.freedesktop.FileManager1",
                             .path = "/org/freedesktop/FileManager1",
                             .interface = "org.freedesktop.FileManager1",
                             .member = "ShowItems",
                             .arguments = {std::vector<std::string>{fileUri(file)}, std::string()}},
                            kCallTimeout)
                      .has_value();
}

bool openFolderWithDesktop(const std::filesystem::path& folder) {
    return launchDetached({"xdg-open", folder.string()}).has_value();
}

} // namespace zelk::platform
