#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ZelkPlatform/Formats/Json.hpp"

namespace zelk {

class ZelkSuiteAppError;

// The sibling apps of the family that take part in the command bus and the telemetry files. The
// raw value is the app's display name and the base name of its bundle. Nothing is cached: every
// member that looks at the disk or the running processes does so afresh on each call.
struct ZelkSuiteApp {
    // clang-format off
    enum Value {
        zelkMoro, zelkVito, zelkDani, zelkWiro, zelkAfi, zelkJubi, zelkAbo, zelkNora, zelkBeku,
        zelkOth, zelkDusa, zelkMiru, zelkIbri, zelkTeri, zelkPasu, zelkWimu, zelkGonu, zelkMaso,
        zelkTobu, zelkGami, zelkFiva, zelkEpo, zelkPiru, zelkGalu, zelkSuma, zelkNuva, zelkUro,
        zelkNeva, zelkOsa, zelkJalo, zelkFero, zelkTuri, zelkWab, zelkNatu, zelkHomi, zelkMeru,
        zelkDoma, zelkRavo, zelkBiro, zelkSiro, zelkBadu, zelkRuna, zelkGeto, zelkOguri, zelkRova,
        zelkFomu, zelkTeva, zelkDrin, zelkSelu, zelkMopi, zelkHari, zelkEmu, zelkBanu,
    };
    // clang-format on
    static constexpr std::size_t caseCount = 53;

    constexpr ZelkSuiteApp(Value v) : value(v) {}
    Value value;

    // "ZelkVito".
    std::string_view rawValue() const;
    std::string_view id() const { return rawValue(); }
    // Exact, case-sensitive, untrimmed match.
    static std::optional<ZelkSuiteApp> fromRawValue(std::string_view raw);
    static std::span<const ZelkSuiteApp> allCases();

    // "zelkvito": names the command file, the notifications, the tile and the tools.
    std::string lowercasedName() const;
    // "com.halvero.zelkvito": also the session-bus name a running sibling owns.
    std::string bundleIdentifier() const;
    std::string_view symbolName() const;

    // ~/Applications/<Name>.app, then /Applications/<Name>.app.
    std::filesystem::path userBundlePath() const;
    std::filesystem::path systemBundlePath() const;
    // The first of the two bundle paths at which anything exists (no check that it is a bundle).
    std::optional<std::filesystem::path> installedBundlePath() const;
    // The sibling installed as a desktop application: among the .desktop files of the XDG
    // application folders (the first folder that holds an id decides it), the first whose id is
    // the bundle identifier in any letter case and that a desktop lists (neither Hidden nor
    // NoDisplay, shown on the current desktop, its TryExec found).
    std::optional<std::filesystem::path> desktopEntryPath() const;
    // The installed bundle, else the desktop entry's file.
    std::optional<std::filesystem::path> installedURL() const;
    bool isInstalled() const;

    // True when a live process runs an executable inside one of the app's bundle paths, or owns
    // the session-bus name equal to the bundle identifier.
    bool isRunning() const;

    // Activates a running instance, or starts the installed app as openInstalled() does. Fails
    // when the app neither runs nor could be started, saying why.
    std::expected<void, ZelkSuiteAppError> launch() const;
    // Whether a started app may take the focus when its first window maps.
    enum class Activation { activate, inBackground };
    // Starts what installedURL() names without waiting for it: a bundle's executable
    // (Contents/MacOS/<CFBundleExecutable>), a desktop entry's Exec line as an argument vector in
    // the entry's Path; the error says why it could not be started. In the background, the app is
    // handed a startup notification id with the time 0, which tells its toolkit to ask the window
    // manager not to focus its first window.
    std::expected<void, ZelkSuiteAppError> openInstalled(Activation activation = Activation::activate) const;

    // Tool names in search order ("zelkvito-cli", "zelkvito").
    std::vector<std::string> cliBinaryNames() const;
    // The first executable tool: the given folders, the installed bundle's Contents/MacOS,
    // Contents/Helpers and Contents/Resources/bin, ~/.local/bin, then the executable locator.
    std::optional<std::filesystem::path>
    cliExecutableURL(const std::vector<std::string>& extraSearchDirectories) const;
    bool isCLIAvailable() const;

    // A single string, the raw value; decoding accepts only an exact raw value.
    json::Value toJson() const;
    static ZelkSuiteApp fromJson(const json::Value& value);

    friend bool operator==(ZelkSuiteApp, ZelkSuiteApp) = default;
};

} // namespace zelk

// The error names the app, so it is declared after it; every user of launch() gets it.
#include "Zelkbase/Suite/ZelkSuiteAppError.hpp"

template <> struct std::hash<zelk::ZelkSuiteApp> {
    std::size_t operator()(zelk::ZelkSuiteApp app) const noexcept {
        return std::hash<std::string_view>{}(app.rawValue());
    }
};
