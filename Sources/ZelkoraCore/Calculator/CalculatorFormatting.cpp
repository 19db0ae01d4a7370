#include "ZelkoraCore/Calculator/CalculatorFormatting.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>

#include <fmt/format.h>
#include <unicode/decimfmt.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include "ZelkoraCore/Calculator/UnitAndCurrencyConverter.hpp"

namespace zelkora {
namespace {

// ICU's calendars refuse moments beyond about 5.8 million years either side of 1970.
constexpr double calendarMillisLimit = 183882168921600000.0;
// Local midnight of 0001-01-01 and of 10000-01-01 in the proleptic Gregorian calendar: the
// four-digit pattern and the era-less text cannot show a year outside them truthfully.
constexpr double firstShownMillis = -62135596800000.0;
constexpr double endOfShownMillis = 253402300800000.0;

const icu::Locale& posixLocale() {
    static const icu::Locale locale("en_US_POSIX");
    return locale;
}

std::unique_ptr<icu::SimpleDateFormat> makeDateFormatter(const char* pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatter =
        std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern), posixLocale(), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    auto calendar = std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), posixLocale(), status);
    // Gregorian rules before 1582 too, as ISO 8601 dates count; ICU switches to Julian ones by default.
    calendar->setGregorianChange(std::numeric_limits<double>::lowest(), status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    formatter->adoptCalendar(calendar.release());
    // A typed "2025-02-30" is no date rather than March 2.
    formatter->setLenient(false);
    return formatter;
}

std::unique_ptr<icu::DecimalFormat> makeNumberFormatter(bool grouping) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> base(
        icu::NumberFormat::createInstance(posixLocale(), UNUM_DECIMAL, status));
    auto* decimal = dynamic_cast<icu::DecimalFormat*>(base.get());
    if (U_FAILURE(status) || decimal == nullptr) {
        return nullptr;
    }
    base.release();
    std::unique_ptr<icu::DecimalFormat> formatter(decimal);
    formatter->setGroupingUsed(grouping);
    if (grouping) {
        formatter->setGroupingSize(3);
        formatter->setSecondaryGroupingSize(3);
    }
    formatter->setMinimumFractionDigits(0);
    formatter->setRoundingMode(icu::DecimalFormat::kRoundHalfEven);
    return formatter;
}

// The process's one set of calculator formatters. ICU formatters are not safe for simultaneous use
// and their settings change per call, so every use holds `mutex`.
class FormatterCache {
  public:
    FormatterCache() : numericFormatter(makeNumberFormatter(false)), currencyFormatter(makeNumberFormatter(true)) {}

    static FormatterCache& shared() {
        static FormatterCache cache;
        return cache;
    }

    icu::SimpleDateFormat* dateFormatter(CalculatorFormatting::DateStyle style, const std::string& timeZone) {
        icu::SimpleDateFormat* formatter = nullptr;
        std::string* current = nullptr;
        switch (style) {
        case CalculatorFormatting::DateStyle::timestamp:
            formatter = built(timestampFormatter, "yyyy-MM-dd HH:mm:ss zzz");
            current = &timestampZone;
            break;
        case CalculatorFormatting::DateStyle::isoDate:
            formatter = built(isoDateFormatter, "yyyy-MM-dd");
            current = &isoZone;
            break;
        case CalculatorFormatting::DateStyle::prettyDate:
            formatter = built(prettyDateFormatter, "EEE, MMM d, yyyy");
            current = &prettyZone;
            break;
        }
        if (formatter != nullptr && *current != timeZone) {
            formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)));
            *current = timeZone;
        }
        return formatter;
    }

    // The ISO pattern in UTC, for reading only: its zone never changes.
    icu::SimpleDateFormat* isoDateReader() { return built(isoDateReadFormatter, "yyyy-MM-dd"); }

    // A date formatter takes longer to build than a whole unit conversion, and most runs of the
    // command-line program need none, so each is built on its first use.
    static icu::SimpleDateFormat* built(std::unique_ptr<icu::SimpleDateFormat>& slot, const char* pattern) {
        if (!slot) {
            slot = makeDateFormatter(pattern);
        }
        return slot.get();
    }

    std::mutex mutex;
    std::unique_ptr<icu::SimpleDateFormat> timestampFormatter;
    std::unique_ptr<icu::SimpleDateFormat> isoDateFormatter;
    std::unique_ptr<icu::SimpleDateFormat> prettyDateFormatter;
    std::unique_ptr<icu::SimpleDateFormat> isoDateReadFormatter;
    std::unique_ptr<icu::DecimalFormat> numericFormatter;
    std::unique_ptr<icu::DecimalFormat> currencyFormatter;
    std::string timestampZone = "GMT";
    std::string isoZone = "GMT";
    std::string prettyZone = "GMT";
    int numericMaxFraction = -1;
    int currencyFraction = -1;
};

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

// ICU keeps the sign of a value that rounds to zero ("-0", "-0.00"); a zero has no sign.
std::string withoutSignedZero(std::string text) {
    if (!text.empty() && text.front() == '-' && text.find_first_of("123456789") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

// Whether the moment's local date, in the zone, lies in the years 1 to 9999 (or from the year 1 on,
// with `laterYears`: the pattern's year field grows past four digits truthfully, but has no era).
bool isWithinShownYears(double millisSince1970, const icu::TimeZone& zone, bool laterYears = false) {
    if (!std::isfinite(millisSince1970) || std::fabs(millisSince1970) > calendarMillisLimit) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t rawOffset = 0;
    int32_t dstOffset = 0;
    zone.getOffset(millisSince1970, false, rawOffset, dstOffset, status);
    if (U_FAILURE(status)) {
        return false;
    }
    const double local = millisSince1970 + rawOffset + dstOffset;
    return local >= firstShownMillis && (laterYears || local < endOfShownMillis);
}

// Longer than any "yyyy-MM-dd" text: a pasted page is refused before the formatter, whose parse
// takes time that grows with the square of the text, ever sees it.
constexpr std::size_t longestIsoDateText = 32;

struct CivilDate {
    std::int64_t year;
    unsigned month; // 1..12
    unsigned day;   // 1..31
};

// The proleptic Gregorian date of a count of days since 1970-01-01.
CivilDate civilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned shiftedMonth = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    const unsigned month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    const std::int64_t year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
    return {year, month, day};
}

// The first moment of a local date: its midnight, or, where summer time starts at midnight and
// the day has none (America/Santiago on 2024-09-08), the moment the clocks jump to.
std::optional<double> startOfLocalDate(const CivilDate& date, const std::string& timeZone) {
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone)),
                                    posixLocale(), status);
    calendar.setGregorianChange(std::numeric_limits<double>::lowest(), status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    // A strict calendar refuses a skipped wall time; the date itself was checked by the parse.
    calendar.setLenient(true);
    calendar.setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar.clear();
    calendar.set(static_cast<int32_t>(date.year), static_cast<int32_t>(date.month) - 1,
                 static_cast<int32_t>(date.day));
    const UDate start = calendar.getTime(status);
    if (U_FAILURE(status)) {
        return std::nullopt;
    }
    return start;
}

std::string shortestRoundTrip(double value) {
    return fmt::format("{}", value);
}

int clampedDigits(int digits) {
    return digits < 0 ? 0 : (digits > 20 ? 20 : digits);
}

} // namespace

namespace CalculatorFormatting {

bool isWithinCalendarRange(double millisSince1970) {
    return std::isfinite(millisSince1970) && std::fabs(millisSince1970) <= calendarMillisLimit;
}

std::optional<std::string> formatDate(DateStyle style, double millisSince1970, const std::string& timeZone) {
    if (!isWithinCalendarRange(millisSince1970)) {
        return std::nullopt;
    }
    FormatterCache& cache = FormatterCache::shared();
    std::lock_guard lock(cache.mutex);
    icu::SimpleDateFormat* formatter = cache.dateFormatter(style, timeZone);
    // A timestamp is shown however far ahead it lies ("ts 999999999999" is the year 33658).
    const bool laterYears = style == DateStyle::timestamp;
    if (formatter == nullptr || !isWithinShownYears(millisSince1970, formatter->getTimeZone(), laterYears)) {
        return std::nullopt;
    }
    icu::UnicodeString text;
    formatter->format(millisSince1970, text);
    return utf8(text);
}

std::optional<double> parseIsoDateMillis(std::string_view text, const std::string& timeZone) {
    if (text.empty() || text.size() > longestIsoDateText) {
        return std::nullopt;
    }
    const icu::UnicodeString input =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    UDate utcMidnight = 0;
    {
        // Read in UTC, where every date has its midnight; the zone's start of that date follows.
        FormatterCache& cache = FormatterCache::shared();
        std::lock_guard lock(cache.mutex);
        icu::SimpleDateFormat* formatter = cache.isoDateReader();
        if (formatter == nullptr) {
            return std::nullopt;
        }
        icu::ParsePosition position(0);
        utcMidnight = formatter->parse(input, position);
        if (position.getErrorIndex() >= 0 || position.getIndex() != input.length() ||
            !(utcMidnight >= firstShownMillis && utcMidnight < endOfShownMillis)) {
            return std::nullopt;
        }
    }
    constexpr double millisPerDay = 86400000.0;
    return startOfLocalDate(civilFromDays(static_cast<std::int64_t>(std::floor(utcMidnight / millisPerDay))),
                            timeZone);
}

} // namespace CalculatorFormatting

namespace UnitAndCurrencyConverter {

std::string formatNumeric(double value, int maxFractionDigits) {
    if (std::fabs(value) < 1e-12) {
        value = 0;
    }
    const double rounded = std::round(value);
    if (std::fabs(rounded - value) < 1e-9 && std::fabs(value) < 1e15) {
        return fmt::format("{}", static_cast<long long>(rounded));
    }
    FormatterCache& cache = FormatterCache::shared();
    std::string text;
    {
        std::lock_guard lock(cache.mutex);
        if (cache.numericFormatter) {
            const int digits = clampedDigits(maxFractionDigits);
            if (cache.numericMaxFraction != digits) {
                cache.numericFormatter->setMaximumFractionDigits(digits);
                cache.numericMaxFraction = digits;
            }
            icu::UnicodeString formatted;
            cache.numericFormatter->format(value, formatted);
            text = utf8(formatted);
        }
    }
    if (text.empty()) {
        return shortestRoundTrip(value);
    }
    return withoutSignedZero(std::move(text));
}

std::string formatPlainDecimal(double value, int decimals) {
    return fmt::format("{:.{}f}", value, clampedDigits(decimals));
}

std::string formatCurrencyNumber(double value, int decimals) {
    const int digits = clampedDigits(decimals);
    FormatterCache& cache = FormatterCache::shared();
    std::string text;
    {
        std::lock_guard lock(cache.mutex);
        if (cache.currencyFormatter) {
            if (cache.currencyFraction != digits) {
                cache.currencyFormatter->setMinimumFractionDigits(digits);
                cache.currencyFormatter->setMaximumFractionDigits(digits);
                cache.currencyFraction = digits;
            }
            icu::UnicodeString formatted;
            cache.currencyFormatter->format(value, formatted);
            text = utf8(formatted);
        }
    }
    if (text.empty()) {
        return formatPlainDecimal(value, digits);
    }
    return text;
}

} // namespace UnitAndCurrencyConverter

} // namespace zelkora
