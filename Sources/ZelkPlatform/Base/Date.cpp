#include "ZelkPlatform/Base/Date.hpp"

#include <cmath>
#include <limits>

namespace zelk {
namespace {

using Ticks = Date::duration;

// A double number of seconds as clock ticks, saturating instead of overflowing; NaN counts as no
// time at all so that a bad input cannot turn into an arbitrary date.
Ticks ticksFromSeconds(double seconds) {
    if (std::isnan(seconds)) {
        return Ticks::zero();
    }
    const double ticks =
        seconds * static_cast<double>(Ticks::period::den) / static_cast<double>(Ticks::period::num);
    constexpr auto maxTicks = std::numeric_limits<Ticks::rep>::max();
    constexpr auto minTicks = std::numeric_limits<Ticks::rep>::min();
    // 2^63 is exactly representable as a double; anything at or beyond it does not fit.
    if (ticks >= static_cast<double>(maxTicks)) {
        return Ticks(maxTicks);
    }
    if (ticks <= static_cast<double>(minTicks)) {
        return Ticks(minTicks);
    }
    return Ticks(static_cast<Ticks::rep>(std::llround(ticks)));
}

Date saturatingAdd(Date date, Ticks delta) {
    const auto base = date.time_since_epoch().count();
    Ticks::rep sum = 0;
    if (__builtin_add_overflow(base, delta.count(), &sum)) {
        return delta.count() > 0 ? Date::max() : Date::min();
    }
    return Date(Ticks(sum));
}

} // namespace

double secondsBetween(Date from, Date to) {
    // Each side converted on its own: the difference of two far-apart dates can overflow the
    // integral tick count.
    return secondsSince1970(to) - secondsSince1970(from);
}

Date addingSeconds(Date date, double seconds) {
    const Ticks delta = ticksFromSeconds(seconds);
    // A move that does not even fit in the tick count lands beyond every date, wherever it starts.
    if (delta == Ticks::max() || delta == Ticks::min()) {
        return delta > Ticks::zero() ? Date::max() : Date::min();
    }
    return saturatingAdd(date, delta);
}

double secondsSince1970(Date date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count();
}

Date dateFromSecondsSince1970(double seconds) {
    return Date(ticksFromSeconds(seconds));
}

} // namespace zelk
