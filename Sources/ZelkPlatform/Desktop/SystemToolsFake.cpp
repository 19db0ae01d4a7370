#include "ZelkPlatform/Desktop/SystemTools.hpp"

namespace zelk::platform {
namespace {

ToolError missing(const std::string& name) {
    return {ToolError::Kind::notFound, "cannot find " + name + " on PATH"};
}

} // namespace

bool RecordingSystemTools::hasTool(const std::string& name) {
    return !installedTools || installedTools->contains(name);
}

std::expected<ToolResult, ToolError> RecordingSystemTools::run(const std::vector<std::string>& argv,
                                                               std::chrono::milliseconds limit) {
    requests.push_back({Request::Kind::run, argv, limit});
    if (argv.empty() || !hasTool(argv.front())) {
        return std::unexpected(missing(argv.empty() ? std::string() : argv.front()));
    }
    return onRun ? onRun(argv) : ToolResult{};
}

std::expected<void, ToolError> RecordingSystemTools::open(const std::string& target,
                                                          std::chrono::milliseconds limit) {
    requests.push_back({Request::Kind::open, {target}, limit});
    if (!hasTool("xdg-open")) {
        return std::unexpected(missing("xdg-open"));
    }
    if (openFailure) {
        return std::unexpected(*openFailure);
    }
    return {};
}

std::expected<void, ToolError> RecordingSystemTools::launch(const std::vector<std::string>& argv) {
    requests.push_back({Request::Kind::launch, argv, {}});
    if (argv.empty() || !hasTool(argv.front())) {
        return std::unexpected(missing(argv.empty() ? std::string() : argv.front()));
    }
    return {};
}

std::optional<std::vector<InterfaceAddress>> RecordingSystemTools::interfaceAddresses() {
    return addresses;
}

std::optional<std::string> RecordingSystemTools::defaultRouteInterface() {
    return defaultRoute;
}

std::expected<void, ToolError> RecordingSystemTools::copyText(const std::string& text) {
    requests.push_back({Request::Kind::copyText, {text}, {}});
    if (clipboardFails) {
        return std::unexpected(ToolError{ToolError::Kind::failed, "the clipboard refused the text"});
    }
    return {};
}

std::expected<void, ToolError> RecordingSystemTools::emptyTrash() {
    requests.push_back({Request::Kind::emptyTrash, {}, {}});
    if (trashFails) {
        return std::unexpected(ToolError{ToolError::Kind::failed, "cannot remove a trashed file"});
    }
    return {};
}

std::vector<std::vector<std::string>> RecordingSystemTools::runs() const {
    std::vector<std::vector<std::string>> result;
    for (const auto& request : requests) {
        if (request.kind == Request::Kind::run) {
            result.push_back(request.argv);
        }
    }
    return result;
}

} // namespace zelk::platform
