#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

// Page programs that let an agent read and operate a web page in the host's web view. Each
// builder returns the whole text of a program that evaluates to one JSON text. The host must
// evaluate every program in an isolated script world of its own (QWebEngineScript::ApplicationWorld
// or any world id above it in Qt), never in the page's main world: the reference table and the
// last snapshot are globals of that world, which the page's scripts cannot read or replace.
// The programs' code lives in the resource folder "AgentPageScripts"; every value enters a
// program only as a JSON string literal or as decimal digits.
namespace zelk::ZelkWebPageAgentBridge {

// Whether a click or key press on this target needs the user's confirmation: it would send,
// post, share, pay, order, delete or report something.
bool isRiskyAction(std::string_view target, std::optional<std::string_view> label,
                   std::optional<std::string_view> resolvedElementText);
// Enter (or Return) in a message composer sends what it holds.
bool isRiskyKeyPress(std::string_view key, bool focusIsComposer);

std::string snapshotScript(int maxNodes, int maxTextChars, std::string_view mode, bool diff);
std::string extractTextScript(int maxChars);
std::string inspectTargetScript(std::string_view target);
// {"ok", "found", "tag", "label", "composer"} of the focused element, for isRiskyKeyPress.
std::string inspectFocusScript();
std::string clickScript(std::string_view target, std::optional<std::string_view> label);
// The result carries "secret": true when the field was a password field: the host then keeps
// the value out of its step records.
std::string fillScript(std::string_view target, std::string_view value,
                       std::optional<std::string_view> label);
std::string pressKeyScript(std::string_view key);
std::string scrollScript(std::string_view direction, int amount);

// The text as a double-quoted JSON string literal, "/" written "\/" and U+2028 and U+2029
// escaped, so that it is a literal in any JavaScript program. Ill-formed UTF-8 becomes U+FFFD.
std::string jsonStringLiteral(std::string_view text);
// Compact plain text of a snapshot result for a language model; any text that is not a JSON
// object comes back unchanged.
std::string formatCompactSnapshot(std::string_view json);

// Where the programs' code is read from (the resources folder's "AgentPageScripts").
std::filesystem::path scriptsDirectory();

} // namespace zelk::ZelkWebPageAgentBridge
