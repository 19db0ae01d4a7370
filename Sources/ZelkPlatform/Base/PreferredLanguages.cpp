#include "ZelkPlatform/Base/PreferredLanguages.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string_view>
#include <vector>

#include <unicode/timezone.h>
#include <unicode/unistr.h>

namespace zelk::platform {
namespace {

std::string_view envValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string_view(value) : std::string_view();
}

std::vector<std::string_view> colonList(std::string_view list) {
    std::vector<std::string_view> items;
    while (!list.empty()) {
        const auto colon = list.find(':');
        items.push_back(list.substr(0, colon));
        if (colon == std::string_view::npos) {
            break;
        }
        list.remove_prefix(colon + 1);
    }
    return items;
}

// "tr_TR.UTF-8@euro" -> "tr_TR".
std::string_view withoutCodesetAndModifier(std::string_view locale) {
    return locale.substr(0, locale.find_first_of(".@"));
}

// "de_DE.UTF-8@euro" -> "de_DE@euro".
std::string withoutCodeset(std::string_view locale) {
    const auto dot = locale.find('.');
    if (dot == std::string_view::npos) {
        return std::string(locale);
    }
    const auto at = locale.find('@', dot);
    return std::string(locale.substr(0, dot)) +
           std::string(at == std::string_view::npos ? "" : locale.substr(at));
}

bool isPosixLocale(std::string_view name) {
    return name == "C" || name == "POSIX";
}

std::string trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(begin, end - begin + 1));
}

// The zone name after ".../zoneinfo/" (without the posix/ or right/ variants' folder).
std::string zoneFromZoneinfoPath(std::string_view path) {
    constexpr std::string_view marker = "zoneinfo/";
    const auto at = path.find(marker);
    if (at == std::string_view::npos) {
        return {};
    }
    std::string_view zone = path.substr(at + marker.size());
    for (std::string_view variant : {"posix/", "right/"}) {
        if (zone.starts_with(variant)) {
            zone.remove_prefix(variant.size());
        }
    }
    return std::string(zone);
}

std::string zoneFromTzVariable(std::string_view tz) {
    if (tz.starts_with(':')) {
        tz.remove_prefix(1);
    }
    if (tz.empty()) {
        return "UTC"; // an empty TZ means UTC to the C library
    }
    if (tz.front() == '/') {
        return zoneFromZoneinfoPath(tz);
    }
    return std::string(tz);
}

std::string zoneFromLocaltimeLink() {
    std::error_code ec;
    const auto target = std::filesystem::read_symlink("/etc/localtime", ec);
    if (ec) {
        return {};
    }
    return zoneFromZoneinfoPath(target.string());
}

std::string zoneFromTimezoneFile() {
    std::ifstream in("/etc/timezone");
    std::string line;
    if (in && std::getline(in, line)) {
        return trimmed(line);
    }
    return {};
}

std::string zoneFromIcu() {
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::detectHostTimeZone());
    if (!zone) {
        return {};
    }
    icu::UnicodeString id;
    zone->getID(id);
    std::string text;
    id.toUTF8String(text);
    // ICU answers "Etc/Unknown" when it could not tell.
    return text == "Etc/Unknown" ? std::string() : text;
}

} // namespace

std::vector<std::string> preferredLanguages() {
    std::vector<std::string> result;
    auto add = [&](std::string_view locale) {
        std::string code = trimmed(withoutCodesetAndModifier(locale));
        if (code.empty() || isPosixLocale(code)) {
            return;
        }
        std::replace(code.begin(), code.end(), '_', '-');
        if (std::find(result.begin(), result.end(), code) == result.end()) {
            result.push_back(std::move(code));
        }
    };
    for (const std::string_view locale : colonList(envValue("LANGUAGE"))) {
        add(locale);
    }
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        add(envValue(name));
    }
    return result;
}

std::vector<std::string> preferredMessageLocales() {
    std::vector<std::string> result;
    auto add = [&](std::string_view locale) {
        std::string code = trimmed(withoutCodeset(trimmed(locale)));
        if (code.empty() || isPosixLocale(withoutCodesetAndModifier(code))) {
            return;
        }
        if (std::find(result.begin(), result.end(), code) == result.end()) {
            result.push_back(std::move(code));
        }
    };
    for (const std::string_view locale : colonList(envValue("LANGUAGE"))) {
        add(locale);
    }
    // Unlike the language list above, only the locale that is in effect counts: LC_ALL set to
    // German makes a French LANG irrelevant for messages, so French is no fallback either.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const auto value = envValue(name); !value.empty()) {
            add(value);
            break;
        }
    }
    return result;
}

std::string currentLocaleIdentifier() {
    for (const char* name : {"LC_ALL", "LC_TIME", "LANG"}) {
        const std::string locale = trimmed(withoutCodesetAndModifier(envValue(name)));
        if (locale.empty()) {
            continue;
        }
        return isPosixLocale(locale) ? "en_US_POSIX" : locale;
    }
    return "en_US_POSIX";
}

std::string currentTimeZoneIdentifier() {
    if (const char* tz = std::getenv("TZ")) {
        if (auto zone = zoneFromTzVariable(tz); !zone.empty()) {
            return zone;
        }
    }
    for (auto lookup : {zoneFromLocaltimeLink, zoneFromTimezoneFile, zoneFromIcu}) {
        if (auto zone = lookup(); !zone.empty()) {
            return zone;
        }
    }
    return "UTC";
}

} // namespace zelk::platform
