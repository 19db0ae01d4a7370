#pragma once

#include <chrono>

namespace zelk {

// A point in time, as every record of the system stores it.
using Date = std::chrono::system_clock::time_point;

// Seconds from `from` to `to` (negative when `to` lies before `from`).
double secondsBetween(Date from, Date to);

// `date` moved by a (possibly fractional, possibly negative) number of seconds.
Date addingSeconds(Date date, double seconds);

// Seconds since 1970-01-01T00:00:00Z, with the fraction.
double secondsSince1970(Date date);
Date dateFromSecondsSince1970(double seconds);

} // namespace zelk
