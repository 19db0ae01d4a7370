#include "Zelkbase/Permissions/ZelkLaunchAtLogin.hpp"

#include <cerrno>
#include <optional>
#include <string_view>

#include "ZelkPlatform/Files/FileIO.hpp"
#include "ZelkPlatform/Files/Folders.hpp"
#include "ZelkPlatform/Base/UserDefaults.hpp"
#include "Zelkbase/Localization/ZelkText.hpp"

namespace zelk {
namespace {

namespace fs = std::filesystem;

bool namesAFile(std::string_view id) {
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string_view::npos &&
           id.find('\0') == std::string_view::npos;
}

bool hasControlCharacter(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return true;
        }
    }
    return false;
}

// An Exec argument in double quotes, with the characters the quoting reserves escaped; the
// entry's string escaping then doubles every backslash again, and "%" would start a field code.
std::string quotedExecArgument(std::string_view argument) {
    std::string quoted = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    std::string escaped;
    for (char c : quoted) {
        if (c == '\\') {
            escaped += "\\\\";
        } else if (c == '%') {
            escaped += "%%";
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string escapedString(std::string_view value) {
    std::string out;
    for (char c : value) {
        out += c == '\\' ? std::string("\\\\") : std::string(1, c);
    }
    return out;
}

// The key that marks an entry as this app's own: only such an entry is removed again.
constexpr std::string_view kOwnerKey = "X-Halvero-Login-Item";

std::expected<std::string, std::string> entryText() {
    const fs::path program = platform::executablePath();
    if (program.empty()) {
        return std::unexpected(std::string("cannot find the path of the running program"));
    }
    if (hasControlCharacter(program.string())) {
        return std::unexpected("cannot start " + program.string() +
                               " from an autostart entry: its path holds control characters");
    }
    // The running program's absolute path, so the entry starts the same build (an installed one
    // or a build tree's); TryExec lets the desktop skip the entry once that program is gone.
    const std::string& id = platform::UserDefaults::standard().domain();
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" +
           escapedString(program.filename().string()) +
           "\n"
           "Exec=" +
           quotedExecArgument(program.string()) +
           "\n"
           "TryExec=" +
           escapedString(program.string()) +
           "\n"
           "X-GNOME-Autostart-enabled=true\n" +
           std::string(kOwnerKey) + "=" + escapedString(id) + "\n";
}

std::string_view trimmedLine(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
        line.remove_prefix(1);
    }
    return line;
}

struct EntryFacts {
    bool hasMainGroup = false;
    bool skipped = false; // Hidden, or switched off for GNOME
    std::optional<std::string> owner;
};

// Only the main group counts; the desktop ignores an entry marked hidden or switched off.
EntryFacts readEntry(std::string_view text) {
    EntryFacts facts;
    bool inMainGroup = false;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = trimmedLine(text.substr(0, newline));
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        if (line.starts_with('[')) {
            inMainGroup = line == "[Desktop Entry]";
            facts.hasMainGroup = facts.hasMainGroup || inMainGroup;
            continue;
        }
        if (!inMainGroup) {
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string_view key = trimmedLine(line.substr(0, equals));
        const std::string_view value = trimmedLine(line.substr(equals + 1));
        if ((key == "Hidden" && value == "true") ||
            (key == "X-GNOME-Autostart-enabled" && value == "false")) {
            facts.skipped = true;
        } else if (key == kOwnerKey) {
            facts.owner = std::string(value);
        }
    }
    return facts;
}

bool entryIsActive(std::string_view text) {
    const EntryFacts facts = readEntry(text);
    return facts.hasMainGroup && !facts.skipped;
}

} // namespace

ZelkLaunchAtLoginError::ZelkLaunchAtLoginError(bool enabling, std::string cause)
    : enabling_(enabling), cause_(std::move(cause)), english_(description(ZelkLanguage::en)) {}

std::string ZelkLaunchAtLoginError::description(ZelkLanguage language) const {
    const std::string what =
        enabling_ ? zelkText("Cannot turn on launch at login", "Girişte başlatma açılamıyor", language)
                  : zelkText("Cannot turn off launch at login", "Girişte başlatma kapatılamıyor", language);
    return what + ": " + cause_;
}

namespace ZelkLaunchAtLogin {

std::optional<fs::path> autostartEntryPath() {
    const std::string& id = platform::UserDefaults::standard().domain();
    if (!namesAFile(id)) {
        return std::nullopt;
    }
    return platform::configDirectory() / "autostart" / (id + ".desktop");
}

bool isEnabled() {
    const auto path = autostartEntryPath();
    if (!path) {
        return false;
    }
    const auto content = platform::readFile(*path);
    return content && entryIsActive(*content);
}

std::expected<void, ZelkLaunchAtLoginError> setEnabled(bool enabled) {
    const auto path = autostartEntryPath();
    if (!path) {
        return std::unexpected(
            ZelkLaunchAtLoginError(enabled, "the app id \"" + platform::UserDefaults::standard().domain() +
                                                "\" cannot name a file"));
    }
    if (!enabled) {
        // An entry this app did not write (the user's own, or one a settings tool copied from
        // the installed desktop entry) is not ours to delete.
        const auto content = platform::readFile(*path);
        if (!content) {
            if (content.error().code == ENOENT) {
                return {};
            }
            return std::unexpected(ZelkLaunchAtLoginError(false, content.error().message));
        }
        if (readEntry(*content).owner != escapedString(platform::UserDefaults::standard().domain())) {
            return std::unexpected(ZelkLaunchAtLoginError(
                false, path->string() + " was not written by this app and is left as it is"));
        }
        std::error_code ec;
        fs::remove(*path, ec);
        if (ec) {
            return std::unexpected(ZelkLaunchAtLoginError(false, "cannot remove " + path->string() + ": " +
                                                                     platform::systemErrorText(ec.value())));
        }
        return {};
    }
    const auto text = entryText();
    if (!text) {
        return std::unexpected(ZelkLaunchAtLoginError(true, text.error()));
    }
    if (auto written = platform::writeFileAtomically(*path, *text); !written) {
        return std::unexpected(ZelkLaunchAtLoginError(true, written.error().message));
    }
    return {};
}

} // namespace ZelkLaunchAtLogin
} // namespace zelk
