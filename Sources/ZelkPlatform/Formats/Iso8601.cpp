#include "ZelkPlatform/Formats/Iso8601.hpp"

#include <chrono>

#include <fmt/format.h>

namespace zelk::iso8601 {
namespace {

using namespace std::chrono;

struct Fields {
    int year, month, day, hour, minute, second;
};

// Calendar fields in UTC, computed from the day count alone: the process's TZ never matters.
Fields utcFields(sys_seconds seconds) {
    const auto day = floor<days>(seconds);
    const year_month_day ymd(day);
    const auto inDay = seconds - day;
    const auto h = duration_cast<hours>(inDay);
    const auto m = duration_cast<minutes>(inDay - h);
    const auto s = inDay - h - m;
    return {static_cast<int>(ymd.year()),
            static_cast<int>(static_cast<unsigned>(ymd.month())),
            static_cast<int>(static_cast<unsigned>(ymd.day())),
            static_cast<int>(h.count()),
            static_cast<int>(m.count()),
            static_cast<int>(s.count())};
}

std::string formatFields(const Fields& f) {
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", f.year, f.month, f.day, f.hour, f.minute,
                       f.second);
}

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    // Exactly `count` ASCII digits.
    bool digits(int count, int& out) {
        if (text_.size() < pos_ + static_cast<std::size_t>(count)) {
            return false;
        }
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const char c = text_[pos_ + static_cast<std::size_t>(i)];
            if (c < '0' || c > '9') {
                return false;
            }
            value = value * 10 + (c - '0');
        }
        pos_ += static_cast<std::size_t>(count);
        out = value;
        return true;
    }
    bool literal(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }
    bool peekDigit() const { return pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9'; }
    bool atEnd() const { return pos_ == text_.size(); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::string formatSeconds(Date date) {
    return formatFields(utcFields(floor<seconds>(date))) + "Z";
}

std::string formatMilliseconds(Date date) {
    const auto ms = floor<milliseconds>(date);
    const auto secs = floor<seconds>(ms);
    return formatFields(utcFields(secs)) + fmt::format(".{:03}Z", (ms - secs).count());
}

std::optional<Date> parse(std::string_view text, bool allowFraction) {
    Reader in(text);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (!(in.digits(4, y) && in.literal('-') && in.digits(2, mo) && in.literal('-') && in.digits(2, d) &&
          in.literal('T') && in.digits(2, h) && in.literal(':') && in.digits(2, mi) && in.literal(':') &&
          in.digits(2, s))) {
        return std::nullopt;
    }
    if (y < 1 || h > 23 || mi > 59 || s > 59) {
        return std::nullopt;
    }
    const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    if (!ymd.ok()) {
        return std::nullopt;
    }
    nanoseconds fraction{0};
    if (in.literal('.')) {
        if (!allowFraction) {
            return std::nullopt;
        }
        int count = 0;
        long long value = 0;
        int digit = 0;
        while (in.peekDigit() && count < 9) {
            in.digits(1, digit);
            value = value * 10 + digit;
            ++count;
        }
        if (count == 0 || in.peekDigit()) {
            return std::nullopt;
        }
        for (int i = count; i < 9; ++i) {
            value *= 10;
        }
        fraction = nanoseconds(value);
    }
    seconds offset{0};
    if (!in.literal('Z')) {
        int sign = 0;
        if (in.literal('+')) {
            sign = 1;
        } else if (in.literal('-')) {
            sign = -1;
        } else {
            return std::nullopt;
        }
        int oh = 0, om = 0;
        if (!in.digits(2, oh)) {
            return std::nullopt;
        }
        in.literal(':');
        if (!in.digits(2, om) || oh > 23 || om > 59) {
            return std::nullopt;
        }
        offset = seconds(sign * (oh * 3600 + om * 60));
    }
    if (!in.atEnd()) {
        return std::nullopt;
    }
    const sys_seconds local = sys_days(ymd) + hours(h) + minutes(mi) + seconds(s);
    // The text gives local time at the offset; UTC is that minus the offset.
    const sys_seconds utc = local - offset;
    // Date counts nanoseconds in 64 bits (about the years 1678 to 2262); a valid text outside
    // that span has no Date and must not wrap around to a wrong one.
    if (utc < ceil<seconds>(Date::min()) || utc >= floor<seconds>(Date::max())) {
        return std::nullopt;
    }
    return Date(duration_cast<Date::duration>(utc.time_since_epoch()) + fraction);
}

} // namespace zelk::iso8601
