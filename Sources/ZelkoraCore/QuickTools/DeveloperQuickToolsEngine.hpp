#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ZelkPlatform/Base/Date.hpp"
#include "ZelkoraCore/Search/LauncherEngines.hpp"
#include "ZelkoraCore/Models/CalculationResult.hpp"

// One-line developer tools typed into the palette ("sha256 hello", "color #7C3AED"): a command word
// and an optional argument. Stateless; an unusable query is simply no answer.
namespace zelkora::DeveloperQuickToolsEngine {

struct CommandHelp {
    std::string syntax;
    std::string descriptionEN;
    std::string descriptionTR;

    friend bool operator==(const CommandHelp&, const CommandHelp&) = default;
};

// The commands for front ends, in display order.
std::span<const CommandHelp> availableCommands();

// An empty `uuidProvider` means fresh random version-4 UUIDs in lower case.
std::optional<CalculationResult> evaluate(std::string_view query,
                                          zelk::Date now = std::chrono::system_clock::now(),
                                          const UuidProvider& uuidProvider = {});

// A password of 8 to 64 characters (the length is clamped) with at least one upper-case letter,
// lower-case letter, digit and symbol, drawn from the secure random source only: nothing when that
// source fails.
std::optional<std::string> generateSecurePassword(std::int64_t length);

// Lower-case letters and digits joined by single "-"; may be empty.
std::string slugify(std::string_view text);

} // namespace zelkora::DeveloperQuickToolsEngine
