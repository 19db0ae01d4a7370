#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ZelkPlatform/Base/Date.hpp"

namespace zelk::iso8601 {

// "YYYY-MM-DDTHH:MM:SSZ" in UTC; the fraction of a second is dropped (truncated toward the past).
std::string formatSeconds(Date date);

// "YYYY-MM-DDTHH:MM:SS.sssZ" in UTC, milliseconds truncated.
std::string formatMilliseconds(Date date);

// Parses "YYYY-MM-DDTHH:MM:SS" followed by "Z" or an offset "+HH:MM" / "-HH:MM" (also "+HHMM").
// With `allowFraction` false a fractional second is rejected; with it true, ".s" to ".sssssssss"
// is accepted. Anything else (wrong field ranges, trailing text, missing zone, a moment outside
// what Date can hold: about 1678 to 2262) gives nullopt.
std::optional<Date> parse(std::string_view text, bool allowFraction = false);

} // namespace zelk::iso8601
