#pragma once

#include <cstdint>

namespace zelkora::calculator {

// A calculator pattern gives up on a pathological query after this much work (steps of ICU's
// matching engine, roughly milliseconds) instead of backtracking for long.
inline constexpr std::int32_t regexWorkLimit = 20;

} // namespace zelkora::calculator
