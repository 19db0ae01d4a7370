#pragma once

#include <optional>
#include <string>

#include "ZelkPlatform/Base/Date.hpp"

namespace zelkora {

// The date-like placeholder values of one template, each present only when asked for.
struct PlaceholderDateValues {
    std::optional<std::string> date;
    std::optional<std::string> isoDate;
    std::optional<std::string> time;
    std::optional<std::string> weekday;
};

struct PlaceholderDateRequest {
    bool date = false;
    bool isoDate = false;
    bool time = false;
    bool weekday = false;

    bool any() const { return date || isoDate || time || weekday; }
};

// The four date formatters of snippet templates. Creating ICU formatters costs far more than
// using them, so one set lives for the whole process behind one lock and is only re-targeted
// when a caller's locale or time zone differs from the previous call's.
namespace PlaceholderDateFormatters {

// `locale` is a locale identifier ("tr_TR"), `timeZone` an IANA identifier. Thread-safe.
PlaceholderDateValues format(zelk::Date now, PlaceholderDateRequest request, const std::string& locale,
                             const std::string& timeZone);

} // namespace PlaceholderDateFormatters

} // namespace zelkora
