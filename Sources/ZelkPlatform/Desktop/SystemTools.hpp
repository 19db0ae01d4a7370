#pragma once

#include <chrono>
#include <exception>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The desktop's own tools and facilities that the launcher's system commands drive: the display
// and session tools, the settings store, the file browser, the settings program, the network
// interfaces, the clipboard and the trash. One interface, so that tests swap in a recording fake.
namespace zelk::platform {

class Pasteboard;

// What a finished tool left behind.
struct ToolResult {
    int exitCode = 0;
    std::string standardOutput;
    std::string standardError;

    friend bool operator==(const ToolResult&, const ToolResult&) = default;
};

// Why a tool or facility of the desktop failed. The description is English and names the object
// and the cause: "cannot find xset on PATH", "cannot empty /…/Trash/files: it is a symbolic link".
class ToolError : public std::exception {
  public:
    enum class Kind {
        notFound,     // no executable of that name on PATH
        launchFailed, // it exists but could not be started
        timedOut,     // it was still running when the time limit ran out and was ended
        failed,       // it ran and reported a failure (non-zero exit), or the facility failed
    };

    ToolError(Kind kind, std::string description) : kind_(kind), description_(std::move(description)) {}

    Kind kind() const { return kind_; }
    const std::string& description() const { return description_; }
    const char* what() const noexcept override { return description_.c_str(); }

    friend bool operator==(const ToolError& a, const ToolError& b) {
        return a.kind_ == b.kind_ && a.description_ == b.description_;
    }

  private:
    Kind kind_;
    std::string description_;
};

// Runs one executable (an absolute path, never through a shell), blocking the calling thread,
// and ends it when `limit` runs out. Supplied by the layer that owns the process runner.
using ToolRunner = std::function<std::expected<ToolResult, ToolError>(
    const std::filesystem::path& executable, const std::vector<std::string>& arguments,
    std::chrono::milliseconds limit)>;

// One IPv4 address of a network interface, already in numeric text form.
struct InterfaceAddress {
    std::string interfaceName;
    std::string address;
    bool isUp = false;
    bool isRunning = false;
    bool isLoopback = false;

    friend bool operator==(const InterfaceAddress&, const InterfaceAddress&) = default;
};

class SystemTools {
  public:
    virtual ~SystemTools() = default;

    // Runs argv[0] (looked up on PATH unless absolute) with the other elements as arguments.
    virtual std::expected<ToolResult, ToolError> run(const std::vector<std::string>& argv,
                                                     std::chrono::milliseconds limit) = 0;

    // Opens a folder or URL with the desktop's opener (xdg-open) and waits for its verdict.
    virtual std::expected<void, ToolError> open(const std::string& target,
                                                std::chrono::milliseconds limit) = 0;

    // Starts a program that stays open (the settings program) without waiting for it.
    virtual std::expected<void, ToolError> launch(const std::vector<std::string>& argv) = 0;

    virtual bool hasTool(const std::string& name) = 0;

    // The IPv4 addresses of all interfaces; nullopt when the enumeration itself fails.
    virtual std::optional<std::vector<InterfaceAddress>> interfaceAddresses() = 0;

    // The interface that carries the default route, when there is one.
    virtual std::optional<std::string> defaultRouteInterface() = 0;

    virtual std::expected<void, ToolError> copyText(const std::string& text) = 0;

    // Empties the user's trash (the freedesktop layout under the data folder).
    virtual std::expected<void, ToolError> emptyTrash() = 0;
};

// The real desktop, with tools run through `runner`.
std::unique_ptr<SystemTools> makeDesktopSystemTools(ToolRunner runner);

// The clipboard belongs to the GUI (its owner must stay alive), so the GUI hands its pasteboard
// to the desktop tools; without one, copying fails.
void setSystemToolsPasteboard(std::shared_ptr<Pasteboard> pasteboard);

// Removes everything inside `trashDirectory`/files and `trashDirectory`/info (and the size cache)
// without following symbolic links; a missing trash counts as empty.
std::expected<void, ToolError> emptyTrashDirectory(const std::filesystem::path& trashDirectory);

// The interface named by the first default route of a /proc/net/route table.
std::optional<std::string> parseDefaultRouteInterface(std::string_view routeTable);

// A fake that records every request and answers from what the test set up. Not thread-safe:
// tests read it only after the command they await has finished.
class RecordingSystemTools final : public SystemTools {
  public:
    struct Request {
        enum class Kind { run, open, launch, copyText, emptyTrash } kind;
        std::vector<std::string> argv; // the command line, the opened target or the copied text
        std::chrono::milliseconds limit{0};

        friend bool operator==(const Request&, const Request&) = default;
    };

    std::expected<ToolResult, ToolError> run(const std::vector<std::string>& argv,
                                             std::chrono::milliseconds limit) override;
    std::expected<void, ToolError> open(const std::string& target, std::chrono::milliseconds limit) override;
    std::expected<void, ToolError> launch(const std::vector<std::string>& argv) override;
    bool hasTool(const std::string& name) override;
    std::optional<std::vector<InterfaceAddress>> interfaceAddresses() override;
    std::optional<std::string> defaultRouteInterface() override;
    std::expected<void, ToolError> copyText(const std::string& text) override;
    std::expected<void, ToolError> emptyTrash() override;

    // Answers for run(): by default every tool exits with 0 and prints nothing.
    std::function<std::expected<ToolResult, ToolError>(const std::vector<std::string>& argv)> onRun;
    // Tools that exist; nullopt means every tool exists. A missing tool fails run/open/launch.
    std::optional<std::set<std::string>> installedTools;
    std::optional<ToolError> openFailure;
    std::optional<std::vector<InterfaceAddress>> addresses = std::vector<InterfaceAddress>{};
    std::optional<std::string> defaultRoute;
    bool clipboardFails = false;
    bool trashFails = false;

    std::vector<Request> requests;

    // The argv of every run() in order, for the common assertion.
    std::vector<std::vector<std::string>> runs() const;
};

} // namespace zelk::platform
