#include "ZelkoraCore/Expander/PlaceholderDateFormatters.hpp"

#include <chrono>
#include <memory>
#include <mutex>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace zelkora {
namespace {

constexpr const char* kPosixLocale = "en_US_POSIX";

icu::Locale gregorianLocale(const std::string& identifier) {
    icu::Locale locale(identifier.c_str());
    if (locale.isBogus()) {
        locale = icu::Locale(kPosixLocale);
    }
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    return locale;
}

// One formatter and the locale and zone it was last set up for.
struct Slot {
    std::unique_ptr<icu::DateFormat> formatter;
    std::string locale;
    std::string timeZone;
};

std::unique_ptr<icu::DateFormat> makePattern(const char* pattern, const icu::Locale& locale) {
    UErrorCode status = U_ZERO_ERROR;
    auto formatter =
        std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(pattern, -1, US_INV), locale, status);
    if (U_FAILURE(status)) {
        return nullptr;
    }
    return formatter;
}

std::unique_ptr<icu::DateFormat> makeMedium(const icu::Locale& locale) {
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
    return formatter;
}

class Formatters {
  public:
    std::string mediumDate(UDate now, const std::string& locale, const std::string& zone) {
        if (!medium_.formatter || medium_.locale != locale) {
            medium_.formatter = makeMedium(gregorianLocale(locale));
            if (!medium_.formatter) {
                medium_.formatter = makeMedium(gregorianLocale(kPosixLocale));
            }
            medium_.locale = locale;
            medium_.timeZone.clear();
        }
        return run(medium_, now, zone);
    }

    std::string isoDate(UDate now, const std::string& zone) {
        if (!iso_.formatter) {
            iso_.formatter = makePattern("yyyy-MM-dd", gregorianLocale(kPosixLocale));
        }
        return run(iso_, now, zone);
    }

    std::string time(UDate now, const std::string& zone) {
        if (!time_.formatter) {
            time_.formatter = makePattern("HH:mm", gregorianLocale(kPosixLocale));
        }
        return run(time_, now, zone);
    }

    std::string weekday(UDate now, const std::string& locale, const std::string& zone) {
        if (!weekday_.formatter || weekday_.locale != locale) {
            weekday_.formatter = makePattern("EEEE", gregorianLocale(locale));
            if (!weekday_.formatter) {
                weekday_.formatter = makePattern("EEEE", gregorianLocale(kPosixLocale));
            }
            weekday_.locale = locale;
            weekday_.timeZone.clear();
        }
        return run(weekday_, now, zone);
    }

  private:
    static std::string run(Slot& slot, UDate now, const std::string& zone) {
        if (!slot.formatter) {
            return {};
        }
        if (slot.timeZone != zone || slot.timeZone.empty()) {
            slot.formatter->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone)));
            slot.timeZone = zone;
        }
        icu::UnicodeString text;
        slot.formatter->format(now, text);
        std::string out;
        text.toUTF8String(out);
        return out;
    }

    Slot medium_;
    Slot iso_;
    Slot time_;
    Slot weekday_;
};

std::mutex placeholderFormatterLock;
std::unique_ptr<Formatters> sharedFormatters;

UDate toUDate(zelk::Date now) {
    return static_cast<UDate>(
        std::chrono::duration_cast<std::chrono::duration<double, std::milli>>(now.time_since_epoch())
            .count());
}

} // namespace

PlaceholderDateValues PlaceholderDateFormatters::format(zelk::Date now, PlaceholderDateRequest request,
                                                        const std::string& locale,
                                                        const std::string& timeZone) {
    PlaceholderDateValues values;
    if (!request.any()) {
        return values;
    }
    const UDate when = toUDate(now);
    std::lock_guard guard(placeholderFormatterLock);
    if (!sharedFormatters) {
        sharedFormatters = std::make_unique<Formatters>();
    }
    if (request.date) {
        values.date = sharedFormatters->mediumDate(when, locale, timeZone);
    }
    if (request.isoDate) {
        values.isoDate = sharedFormatters->isoDate(when, timeZone);
    }
    if (request.time) {
        values.time = sharedFormatters->time(when, timeZone);
    }
    if (request.weekday) {
        values.weekday = sharedFormatters->weekday(when, locale, timeZone);
    }
    return values;
}

} // namespace zelkora
