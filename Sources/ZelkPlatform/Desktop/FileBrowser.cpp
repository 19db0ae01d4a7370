#include "ZelkPlatform/Desktop/FileBrowser.hpp"

#include <cstdint>
#include <string>

#include <systemd/sd-bus.h>

#include "ZelkPlatform/Process/DetachedLaunch.hpp"

namespace zelk::platform {
namespace {

// A file manager that hangs must not hold up the caller for long.
constexpr std::uint64_t kCallTimeoutMicroseconds = 2'000'000;

std::string fileUri(const std::filesystem::path& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char ch : path.string()) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '/' ||
                           c == '-' || c == '_' || c == '.' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri;
}

} // namespace

bool showInFileBrowser(const std::filesystem::path& file) {
    sd_bus* bus = nullptr;
    if (sd_bus_open_user(&bus) < 0) {
        return false;
    }
    sd_bus_message* call = nullptr;
    sd_bus_message* reply = nullptr;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    const std::string uri = fileUri(file);
    const bool accepted =
        sd_bus_message_new_method_call(bus, &call, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                                       "org.freedesktop.FileManager1", "ShowItems") >= 0 &&
        sd_bus_message_append(call, "ass", 1, uri.c_str(), "") >= 0 &&
        sd_bus_call(bus, call, kCallTimeoutMicroseconds, &error, &reply) >= 0;
    sd_bus_error_free(&error);
    sd_bus_message_unref(reply);
    sd_bus_message_unref(call);
    sd_bus_flush_close_unref(bus);
    return accepted;
}

bool openFolderWithDesktop(const std::filesystem::path& folder) {
    return launchDetached({"xdg-open", folder.string()}).has_value();
}

} // namespace zelk::platform
