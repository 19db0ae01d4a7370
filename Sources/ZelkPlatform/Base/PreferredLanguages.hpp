#pragma once

#include <string>
#include <vector>

namespace zelk::platform {

// The user's preferred languages, most preferred first, as BCP-47-like codes ("tr-TR", "pt-BR",
// "en"): the colon list of LANGUAGE, then LC_ALL, LC_MESSAGES and LANG, each without codeset and
// modifier, "_" turned into "-", "C" and "POSIX" skipped, duplicates removed.
std::vector<std::string> preferredLanguages();

// The locales whose translations the user reads, most preferred first, in POSIX form with the
// modifier kept and the codeset dropped ("de_DE@euro", "pt_BR", "en"): the colon list of
// LANGUAGE, then the messages locale in effect (the first of LC_ALL, LC_MESSAGES, LANG that is
// set and not empty); "C" and "POSIX" skipped, duplicates removed.
std::vector<std::string> preferredMessageLocales();

// The locale identifier for formatting ("tr_TR", "en_US"): LC_ALL, LC_TIME, LANG without codeset
// and modifier; "en_US_POSIX" when none is set or it is "C"/"POSIX".
std::string currentLocaleIdentifier();

// The current time zone's identifier ("Europe/Istanbul"): TZ when set, else the system's zone;
// "UTC" when nothing can be found.
std::string currentTimeZoneIdentifier();

} // namespace zelk::platform
