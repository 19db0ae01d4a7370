#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::platform {

// The "[Desktop Entry]" group of a freedesktop .desktop file, with the value escapes (\s \n \t
// \r \\) already undone.
class DesktopEntry {
public:
    // nullopt when the text has no "[Desktop Entry]" group.
    static std::optional<DesktopEntry> parse(std::string_view text);
    // Also nullopt for anything but a regular file, and for one too large to be an entry.
    static std::optional<DesktopEntry> read(const std::filesystem::path& path);

    std::optional<std::string> value(std::string_view key) const;
    bool boolValue(std::string_view key) const; // "true" only
    // A ";"-separated list ("GNOME;KDE;"), with "\;" standing for a semicolon inside an item.
    std::vector<std::string> listValue(std::string_view key) const;

    // The value translated for the first of `locales` ("de_DE@euro", "de") that has one: for each
    // locale key[lang_COUNTRY@MODIFIER], key[lang_COUNTRY], key[lang@MODIFIER], key[lang] in turn,
    // the untranslated key last.
    std::optional<std::string> localizedValue(std::string_view key, const std::vector<std::string>& locales) const;
    // The same for the user's message locales, read from the environment on every call.
    std::optional<std::string> localizedValue(std::string_view key) const;

    // Type=Application, and neither NoDisplay nor Hidden.
    bool isVisibleApplication() const;
    // No TryExec, or its program exists and may be run: an absolute path as it is, any other
    // name looked up on PATH.
    bool tryExecFound() const;
    // OnlyShowIn and NotShowIn against the desktops in effect (most specific first): the first
    // of them that either list names decides; otherwise only an entry without OnlyShowIn shows.
    bool showsIn(const std::vector<std::string>& currentDesktops) const;
    // What a desktop lists as an installed application: visible, shown in `currentDesktops`, and
    // its TryExec found.
    bool isListedApplication(const std::vector<std::string>& currentDesktops) const;

    // The colon list of XDG_CURRENT_DESKTOP, read on every call; names compare case-sensitively.
    static std::vector<std::string> currentDesktops();

    // $XDG_DATA_HOME/applications, then each $XDG_DATA_DIRS entry's "applications", read on every
    // call; the earlier folder wins.
    static std::vector<std::filesystem::path> applicationDirectories();

    // Every .desktop file below `applicationDirs` with its desktop-file id, in precedence order:
    // folder by folder, each in name order with its sub-folders (up to eight deep, dot names and
    // links to folders skipped). An id met again later is not visited: the first folder that holds
    // an id decides it, even when its entry is hidden there, since a user's Hidden entry is how a
    // system application is taken off the list. `visit` returns false to stop.
    using FileVisitor = std::function<bool(const std::string& id, const std::filesystem::path& file)>;
    static void forEachFile(const std::vector<std::filesystem::path>& applicationDirs,
                            const FileVisitor& visit);

    // The Exec line as an argument vector: quoting and escapes undone, %f %F %u %U dropped (no
    // file is given), %i %c %k expanded, %% a literal percent sign, deprecated codes removed. An
    // error for a missing or empty Exec, an unclosed quote or an unknown field code.
    std::expected<std::vector<std::string>, std::string> commandLine(const std::filesystem::path& entryPath) const;

private:
    std::map<std::string, std::string, std::less<>> values_;
};

// "org.example.App" for <dir>/org/example/App.desktop: the path below the applications folder
// with "/" turned into "-", without ".desktop".
std::string desktopFileID(const std::filesystem::path& applicationsDir, const std::filesystem::path& entryPath);

} // namespace zelk::platform
