#include "ZelkPlatform/Formats/Iso8601.hpp"

#include <chrono>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace zelk {
namespace {

using namespace std::chrono;

TEST(Iso8601, FormatsUtcWithTruncatedFractions) {
    struct Case {
        Date date;
        std::string seconds;
        std::string milliseconds;
    };
    const Case cases[] = {
        {Date(seconds(1767323045)), "2026-01-02T03:04:05Z", "2026-01-02T03:04:05.000Z"},
        {Date(milliseconds(1767323045999) + microseconds(999)), "2026-01-02T03:04:05Z",
         "2026-01-02T03:04:05.999Z"},
        {Date(milliseconds(-500)), "1969-12-31T23:59:59Z", "1969-12-31T23:59:59.500Z"},
        {Date(seconds(1709251199)), "2024-02-29T23:59:59Z", "2024-02-29T23:59:59.000Z"},
        {Date(seconds(0)), "1970-01-01T00:00:00Z", "1970-01-01T00:00:00.000Z"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso8601::formatSeconds(c.date), c.seconds);
        EXPECT_EQ(iso8601::formatMilliseconds(c.date), c.milliseconds);
    }
}

TEST(Iso8601, RoundTripsBothForms) {
    for (long long ms : {0LL, 1767323045678LL, -86400001LL, 951782400000LL, 4102444799999LL}) {
        const Date date{milliseconds(ms)};
        EXPECT_EQ(iso8601::parse(iso8601::formatMilliseconds(date), true), date) << ms;
        EXPECT_EQ(iso8601::parse(iso8601::formatSeconds(date)), floor<seconds>(date)) << ms;
    }
}

TEST(Iso8601, ParsesZonesAndFractions) {
    const Date base{seconds(1767323045)};
    struct Case {
        const char* text;
        bool allowFraction;
        Date expected;
    };
    const Case cases[] = {
        {"2026-01-02T03:04:05Z", false, base},
        {"2026-01-02T06:04:05+03:00", false, base},
        {"2026-01-02T06:04:05+0300", false, base},
        {"2026-01-02T01:34:05-01:30", false, base},
        {"2026-01-02T03:04:05+00:00", false, base},
        {"2026-01-02T03:04:05.5Z", true, base + milliseconds(500)},
        {"2026-01-02T03:04:05.123456789Z", true, base + nanoseconds(123456789)},
        {"2026-01-02T03:04:05Z", true, base},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iso8601::parse(c.text, c.allowFraction), c.expected) << c.text;
    }
}

TEST(Iso8601, RejectsMalformedOrImpossibleDates) {
    const char* bad[] = {
        "2026-02-30T00:00:00Z",      "2025-02-29T00:00:00Z",
        "1900-02-29T00:00:00Z",      "2026-13-01T00:00:00Z",
        "2026-00-10T00:00:00Z",      "2026-04-31T00:00:00Z",
        "2026-01-00T00:00:00Z",      "2026-01-02T24:00:00Z",
        "2026-01-02T03:60:00Z",      "2026-01-02T03:04:60Z",
        "2026-01-02T03:04:05",       "2026-01-02T03:04:05z",
        "2026-01-02t03:04:05Z",      "2026-01-02 03:04:05Z",
        "2026-1-02T03:04:05Z",       "2026-01-02T03:04:05Z ",
        "0000-01-01T00:00:00Z",      "2026-01-02T03:04:05+24:00",
        "2026-01-02T03:04:05+03:60", "2026-01-02T03:04:05+3:00",
        "2026-01-02T03:04:05.Z",     "2026-01-02T03:04:05.1234567890Z",
        "+2026-01-02T03:04:05Z",     "",
        "9999-12-31T23:59:59Z",      "1000-01-01T00:00:00Z",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(iso8601::parse(text, true)) << text;
    }
    EXPECT_FALSE(iso8601::parse("2026-01-02T03:04:05.678Z", false));
    EXPECT_TRUE(iso8601::parse("2000-02-29T12:00:00Z"));
    EXPECT_TRUE(iso8601::parse("2024-02-29T12:00:00Z"));
}

TEST(DateArithmetic, ConvertsSecondsAndSaturates) {
    const Date date = dateFromSecondsSince1970(1767323045.25);
    EXPECT_DOUBLE_EQ(secondsSince1970(date), 1767323045.25);
    EXPECT_DOUBLE_EQ(secondsBetween(date, addingSeconds(date, -90.5)), -90.5);
    EXPECT_EQ(addingSeconds(date, std::nan("")), date);
    EXPECT_EQ(addingSeconds(date, 1e300), Date::max());
    EXPECT_EQ(addingSeconds(date, -std::numeric_limits<double>::infinity()), Date::min());
    EXPECT_EQ(dateFromSecondsSince1970(-1e30), Date::min());
    EXPECT_GT(secondsBetween(Date::min(), Date::max()), 1.8e10);
}

} // namespace
} // namespace zelk
