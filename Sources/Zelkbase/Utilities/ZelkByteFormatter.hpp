#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Display texts for byte counts, rates and durations: decimal units and a point as the decimal
// separator in every interface language and locale.
namespace zelk::ZelkByteFormatter {

std::string format(std::int64_t bytes);
std::string formatRate(double bytesPerSecond);
// "mm:ss" below an hour, else "h:mm:ss" with unpadded hours that never roll over into days.
std::string formatDuration(double seconds);
// How much smaller `optimized` is than `original`, in percent; 0 when original is not positive.
double savingsPercent(std::int64_t original, std::int64_t optimized);
// One quoted CSV field, with formula-leading characters defused by an apostrophe.
std::string csvSafeField(std::string_view field);

} // namespace zelk::ZelkByteFormatter
