#include "ZelkoraCore/Models/LaunchResultAction.hpp"

#include <utility>

#include "ZelkoraCore/Models/HashCombine.hpp"

namespace zelkora {

LaunchResultAction LaunchResultAction::copyCalculation(std::string formatted, std::string rawValue) {
    return {CopyCalculation{std::move(formatted), std::move(rawValue)}};
}

LaunchResultAction LaunchResultAction::launchApplication(std::string path, std::string bundleID) {
    return {LaunchApplication{std::move(path), std::move(bundleID)}};
}

LaunchResultAction LaunchResultAction::expandSnippet(zelk::crypto::Uuid snippetID) {
    return {ExpandSnippet{snippetID}};
}

LaunchResultAction LaunchResultAction::executeSystemCommand(std::string commandID) {
    return {ExecuteSystemCommand{std::move(commandID)}};
}

LaunchResultAction LaunchResultAction::executeSuiteBusCommand(std::string targetAppRaw, std::string commandKindRaw,
                                                              bool bringToFront) {
    return {ExecuteSuiteBusCommand{std::move(targetAppRaw), std::move(commandKindRaw), bringToFront}};
}

LaunchResultAction LaunchResultAction::openWebSearch(zelk::crypto::Uuid shortcutID, std::string query,
                                                     std::string resolvedURL) {
    return {OpenWebSearch{shortcutID, std::move(query), std::move(resolvedURL)}};
}

} // namespace zelkora

namespace {

using Action = zelkora::LaunchResultAction;

void feed(std::size_t& seed, const Action::CopyCalculation& c) {
    zelkora::hashCombine(seed, c.formatted);
    zelkora::hashCombine(seed, c.rawValue);
}
void feed(std::size_t& seed, const Action::LaunchApplication& c) {
    zelkora::hashCombine(seed, c.path);
    zelkora::hashCombine(seed, c.bundleID);
}
void feed(std::size_t& seed, const Action::ExpandSnippet& c) { zelkora::hashCombine(seed, zelkora::uuidHash(c.snippetID)); }
void feed(std::size_t& seed, const Action::ExecuteSystemCommand& c) { zelkora::hashCombine(seed, c.commandID); }
void feed(std::size_t& seed, const Action::ExecuteSuiteBusCommand& c) {
    zelkora::hashCombine(seed, c.targetAppRaw);
    zelkora::hashCombine(seed, c.commandKindRaw);
    zelkora::hashCombine(seed, c.bringToFront);
}
void feed(std::size_t& seed, const Action::OpenWebSearch& c) {
    zelkora::hashCombine(seed, zelkora::uuidHash(c.shortcutID));
    zelkora::hashCombine(seed, c.query);
    zelkora::hashCombine(seed, c.resolvedURL);
}

} // namespace

std::size_t std::hash<zelkora::LaunchResultAction>::operator()(const zelkora::LaunchResultAction& action) const noexcept {
    std::size_t seed = 0;
    zelkora::hashCombine(seed, action.payload.index());
    std::visit([&seed](const auto& payload) { feed(seed, payload); }, action.payload);
    return seed;
}
