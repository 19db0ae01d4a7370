#pragma once

#include <cstddef>
#include <string>
#include <variant>

#include "ZelkPlatform/Crypto/Crypto.hpp"

namespace zelkora {

// What choosing a palette row does. Each case is a small struct; the variant's index is the
// case number, in declaration order.
struct LaunchResultAction {
    struct CopyCalculation {
        std::string formatted;
        std::string rawValue;
        friend bool operator==(const CopyCalculation&, const CopyCalculation&) = default;
    };
    struct LaunchApplication {
        std::string path;
        std::string bundleID; // empty when the application has none
        friend bool operator==(const LaunchApplication&, const LaunchApplication&) = default;
    };
    struct ExpandSnippet {
        zelk::crypto::Uuid snippetID;
        friend bool operator==(const ExpandSnippet&, const ExpandSnippet&) = default;
    };
    struct ExecuteSystemCommand {
        std::string commandID; // a SystemCommandKind raw value
        friend bool operator==(const ExecuteSystemCommand&, const ExecuteSystemCommand&) = default;
    };
    struct ExecuteSuiteBusCommand {
        std::string targetAppRaw;
        std::string commandKindRaw;
        bool bringToFront = false;
        friend bool operator==(const ExecuteSuiteBusCommand&, const ExecuteSuiteBusCommand&) = default;
    };
    struct OpenWebSearch {
        zelk::crypto::Uuid shortcutID;
        std::string query;
        std::string resolvedURL;
        friend bool operator==(const OpenWebSearch&, const OpenWebSearch&) = default;
    };

    using Payload = std::variant<CopyCalculation, LaunchApplication, ExpandSnippet, ExecuteSystemCommand,
                                 ExecuteSuiteBusCommand, OpenWebSearch>;

    static LaunchResultAction copyCalculation(std::string formatted, std::string rawValue);
    static LaunchResultAction launchApplication(std::string path, std::string bundleID);
    static LaunchResultAction expandSnippet(zelk::crypto::Uuid snippetID);
    static LaunchResultAction executeSystemCommand(std::string commandID);
    static LaunchResultAction executeSuiteBusCommand(std::string targetAppRaw, std::string commandKindRaw,
                                                     bool bringToFront);
    static LaunchResultAction openWebSearch(zelk::crypto::Uuid shortcutID, std::string query,
                                            std::string resolvedURL);

    // The case's payload, or nullptr when the action is another case.
    template <typename Case>
    const Case* as() const {
        return std::get_if<Case>(&payload);
    }

    friend bool operator==(const LaunchResultAction&, const LaunchResultAction&) = default;

    Payload payload;
};

} // namespace zelkora

template <>
struct std::hash<zelkora::LaunchResultAction> {
    std::size_t operator()(const zelkora::LaunchResultAction& action) const noexcept;
};
