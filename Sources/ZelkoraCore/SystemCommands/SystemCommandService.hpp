#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Base/OwnedTask.hpp"
#include "ZelkPlatform/Desktop/SystemTools.hpp"
#include "Zelkbase/Localization/ZelkLanguage.hpp"
#include "ZelkoraCore/Models/SystemCommandKind.hpp"
#include "ZelkoraCore/Models/WebSearchShortcut.hpp"

namespace zelkora {

// What a system command reports back: whether it did what it names, and a message already in
// the caller's interface language.
struct SystemCommandOutcome {
    bool success = false;
    std::string message;

    friend bool operator==(const SystemCommandOutcome&, const SystemCommandOutcome&) = default;
};

// The launcher's built-in desktop commands. Nothing here throws: every failure is an outcome.
// The forms without a SystemTools argument use the real desktop.
namespace SystemCommandService {

// No desktop tool may hold a command up for longer than this.
inline constexpr std::chrono::milliseconds toolTimeLimit{10'000};

// Whether the command touches the clipboard, which belongs to the main thread.
bool needsMainThread(SystemCommandKind kind);

// Commands that need the main thread run on the main executor; every other command runs tools
// and therefore runs on the task's own thread (on the calling thread when no thread can be had).
// The task is ready when the command has finished; the main thread must not wait on it for a
// command queued behind it on the main executor. Destroying the task waits for its command.
zelk::platform::OwnedTask<SystemCommandOutcome> executeAsync(SystemCommandKind kind, zelk::ZelkLanguage language);
zelk::platform::OwnedTask<SystemCommandOutcome> executeAsync(SystemCommandKind kind, zelk::ZelkLanguage language,
                                                             zelk::platform::SystemTools& tools);

// The command on the calling thread, blocking until its tools have finished.
SystemCommandOutcome execute(SystemCommandKind kind, zelk::ZelkLanguage language);
SystemCommandOutcome execute(SystemCommandKind kind, zelk::ZelkLanguage language,
                             zelk::platform::SystemTools& tools);

// Opens the shortcut's address for `query`; false when it forms no URL or the opener fails.
bool openWebSearch(const WebSearchShortcut& shortcut, std::string_view query);
bool openWebSearch(const WebSearchShortcut& shortcut, std::string_view query,
                   zelk::platform::SystemTools& tools);

// The machine's local IPv4 address: the default-route interface's address first, else the first
// other active, non-loopback, non-link-local one.
std::optional<std::string> detectLocalIPv4Address();
std::optional<std::string> detectLocalIPv4Address(zelk::platform::SystemTools& tools);

// The desktop tools of this process (created on first use).
zelk::platform::SystemTools& desktopTools();

} // namespace SystemCommandService

} // namespace zelkora
