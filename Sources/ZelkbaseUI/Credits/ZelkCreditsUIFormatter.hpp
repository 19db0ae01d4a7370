#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Zelkbase/Localization/ZelkLanguage.hpp"

// Credit and byte texts and the spending-cap fields' parsing, for every credits view. Number text
// never comes from the process locale (Qt sets it from the environment): grouping and decimal
// marks follow the interface language, and the cap fields always read and write a full stop.
namespace zelk::ZelkCreditsUIFormatter {

// Non-finite and negative amounts show as 0. Below 100 an amount with a visible fraction keeps one
// or two fraction digits; otherwise at most one below 100 and none from 100 on.
std::string formatCredits(double amount, ZelkLanguage language);

// "1.0 GB" from 2^30 bytes on, else whole "MB"; the empty text for 0 or less.
std::string formatBytes(std::int64_t bytes);

struct LimitInput {
    bool valid = false;
    // Absent in a valid input means "no cap".
    std::optional<double> value;
    friend bool operator==(const LimitInput&, const LimitInput&) = default;
};

// A comma is always the decimal mark, never a thousands separator; blank and 0 mean no cap.
LimitInput parseLimitInput(std::string_view text);

// The text a cap field starts from; parseLimitInput reads it back to the same cap.
std::string editableNumberText(std::optional<double> value);

} // namespace zelk::ZelkCreditsUIFormatter
